#include "platform/PropertyList.h"
#include "records/AppDisplayName.h"
#include "records/AppLocale.h"
#include "records/AppNameCleaning.h"
#include "records/LocalizationMatcher.h"
#include "records/LocalizedBundleName.h"
#include "support/AppBundleBuilder.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace quillmoss;
using test::AppBundleBuilder;

namespace {

QByteArray xmlPlist(const PropertyValue &value)
{
    return PropertyList::write(value, PropertyList::Format::Xml).value();
}

PropertyValue::Dictionary names(const QString &displayName)
{
    return {{QStringLiteral("CFBundleDisplayName"), PropertyValue(displayName)}};
}

InstalledApp appAt(const QString &path, const QString &name)
{
    InstalledApp app;
    app.bundleIdentifier = QStringLiteral("com.example.sample");
    app.name = name;
    app.path = QUrl::fromLocalFile(path);
    return app;
}

using test::writeFile;

test::InMemoryUserDefaults appLanguage(const QString &code)
{
    return test::InMemoryUserDefaults({{QStringLiteral("appLanguage"), PropertyValue(code)}});
}

const test::InMemoryUserDefaults noGlobalDefaults({}, UserDefaults::Access::ReadOnly);

} // namespace

TEST(AppNameCleaning, RemovesInvisibleCharactersAndOuterWhiteSpace)
{
    const struct {
        QString name;
        QString cleaned;
    } cases[] = {
        {QStringLiteral(u"\u200EPages\u200F "), QStringLiteral("Pages")},
        {QStringLiteral(u"  \u00C9diteur\u200E "), QStringLiteral(u"\u00C9diteur")},
        {QStringLiteral(u"Mail\u2066 Box\u2069\n"), QStringLiteral("Mail Box")},
        {QStringLiteral(u"\uFEFF\u061CA\u200B\u200C\u200D\u202A\u202B\u202C\u202D\u202E\u2060\u2067\u2068B"),
         QStringLiteral("AB")},
        {QStringLiteral(u"\u200B \u200B\t"), QStringLiteral("Fallback")},
        {QString(), QStringLiteral("Fallback")},
        // Emoji are surrogate pairs and stay whole.
        {QStringLiteral(u"\U0001F600 Smile"), QStringLiteral(u"\U0001F600 Smile")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppScanner::cleanName(c.name, QStringLiteral("Fallback")), c.cleaned) << c.name.toStdString();
    EXPECT_EQ(AppScanner::invisibleNameCharacters.size(), 17);
    // The fallback is answered as given, not cleaned.
    EXPECT_EQ(AppScanner::cleanName(QStringLiteral(" "), QStringLiteral(u" X\u200E")), QStringLiteral(u" X\u200E"));
}

TEST(LocalizationMatcher, PicksTheClosestLocalizationOfTheSameLanguageAndScript)
{
    const struct {
        QStringList available;
        QString preference;
        QStringList answer;
    } cases[] = {
        {{"en", "fr", "de"}, "fr", {"fr"}},
        {{"en", "fr", "fr_CA"}, "fr_CA", {"fr_CA"}},
        {{"en", "fr"}, "fr_CA", {"fr"}},
        {{"en", "fr_BE"}, "fr_CA", {"fr_BE"}},
        {{"en", "pt-BR", "pt-PT"}, "pt_BR", {"pt-BR"}},
        {{"EN", "De"}, "de_DE", {"De"}},
        {{"English", "German"}, "de_DE", {"German"}},
        {{"zh_Hans", "zh_Hant"}, "zh_TW", {"zh_Hant"}},
        {{"zh-Hans", "en"}, "zh_Hant_TW", {}},
        {{"zh"}, "zh_TW", {}},
        {{"zh"}, "zh_CN", {"zh"}},
        {{"en"}, "de_DE", {}},
        {{"Base", "en"}, "C", {}},
        {{}, "en_US", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(preferredLocalizations(c.available, {c.preference}), c.answer) << c.preference.toStdString();
    EXPECT_EQ(preferredLocalizations({"en", "de"}, {"ja", "de"}), QStringList({"de"}));
}

TEST(LocalizedBundleName, ReadsTheNameOfTheLocaleLanguage)
{
    const QString folder = test::testRoot();
    const auto plain = [](const QString &value) {
        return StringsFile::Strings{{QStringLiteral("CFBundleDisplayName"), value}};
    };
    const QString app = AppBundleBuilder(QStringLiteral("Editor"))
                            .localizedStrings(QStringLiteral("en"), plain(QStringLiteral("Editor")))
                            .localizedStrings(QStringLiteral("fr"), plain(QStringLiteral(u"  \u00C9diteur\u200E ")))
                            .localizedStrings(QStringLiteral("ja"), plain(QStringLiteral(u"\u30A8\u30C7\u30A3\u30BF")),
                                              AppBundleBuilder::TextEncoding::Utf16LE)
                            .build(folder);
    const QUrl url = QUrl::fromLocalFile(app);
    EXPECT_EQ(localizedBundleName(url, QStringLiteral("fr_FR")), QStringLiteral(u"\u00C9diteur"));
    EXPECT_EQ(localizedBundleName(url, QStringLiteral("ja_JP")), QStringLiteral(u"\u30A8\u30C7\u30A3\u30BF"));
    // German is not among the app's languages, and its English name is no German one.
    EXPECT_EQ(localizedBundleName(url, QStringLiteral("de_DE")), std::nullopt);
    EXPECT_EQ(localizedBundleName(url, QStringLiteral("C")), std::nullopt);
}

TEST(LocalizedBundleName, ChoosesBetweenLocTableAndStringsFiles)
{
    const QString folder = test::testRoot();
    const PropertyValue locTable(PropertyValue::Dictionary{
        {QStringLiteral("de"), PropertyValue(names(QStringLiteral("Bearbeiter")))},
        {QStringLiteral("fr"), PropertyValue(names(QStringLiteral("Tableau")))},
    });
    const QString app = AppBundleBuilder(QStringLiteral("Table"))
                            .resource(QStringLiteral("InfoPlist.loctable"), xmlPlist(locTable))
                            .localizedStrings(QStringLiteral("fr"), {{"CFBundleDisplayName", "Dossier"}})
                            .localizedStrings(QStringLiteral("es"), {{"CFBundleDisplayName", "Editor"}})
                            .build(folder);
    const QUrl url = QUrl::fromLocalFile(app);
    EXPECT_EQ(localizedBundleName(url, QStringLiteral("de_DE")), QStringLiteral("Bearbeiter"));
    EXPECT_EQ(localizedBundleName(url, QStringLiteral("fr_FR")), QStringLiteral("Tableau"));
    EXPECT_EQ(localizedBundleName(url, QStringLiteral("es_ES")), QStringLiteral("Editor"));

    // A loctable with a value that is no table is not used at all.
    const PropertyValue broken(PropertyValue::Dictionary{
        {QStringLiteral("de"), PropertyValue(names(QStringLiteral("Bearbeiter")))},
        {QStringLiteral("LocProvenance"), PropertyValue(3)},
    });
    writeFile(app + QStringLiteral("/Contents/Resources/InfoPlist.loctable"), xmlPlist(broken));
    EXPECT_EQ(localizedBundleName(url, QStringLiteral("de_DE")), std::nullopt);
    EXPECT_EQ(localizedBundleName(url, QStringLiteral("fr_FR")), QStringLiteral("Dossier"));
}

TEST(LocalizedBundleName, PresentDisplayNameKeyDecides)
{
    const QString folder = test::testRoot();
    const QString displayName = QStringLiteral("CFBundleDisplayName");
    const QString bundleName = QStringLiteral("CFBundleName");
    const struct {
        const char *what;
        PropertyValue::Dictionary strings;
        std::optional<QString> answer;
    } cases[] = {
        {"display name",
         {{displayName, PropertyValue("Anzeige")}, {bundleName, PropertyValue("Name")}},
         QStringLiteral("Anzeige")},
        {"bundle name only", {{bundleName, PropertyValue(QStringLiteral(u"Name\u200F"))}}, QStringLiteral("Name")},
        {"blank display name",
         {{displayName, PropertyValue("   ")}, {bundleName, PropertyValue("Name")}},
         std::nullopt},
        {"display name not a text",
         {{displayName, PropertyValue(5)}, {bundleName, PropertyValue("Name")}},
         std::nullopt},
        {"bundle name not a text", {{bundleName, PropertyValue(true)}}, std::nullopt},
        {"neither key", {{QStringLiteral("NSHumanReadableCopyright"), PropertyValue("(c)")}}, std::nullopt},
    };
    int index = 0;
    for (const auto &c : cases) {
        // Written as XML property lists, which strings files may also be, so values of other kinds survive.
        const QString app =
            AppBundleBuilder(QStringLiteral("Keys%1").arg(index++))
                .resource(QStringLiteral("de.lproj/InfoPlist.strings"), xmlPlist(PropertyValue(c.strings)))
                .build(folder);
        EXPECT_EQ(localizedBundleName(QUrl::fromLocalFile(app), QStringLiteral("de_DE")), c.answer) << c.what;
    }
}

TEST(LocalizedBundleName, BrokenOrMissingResourcesGiveNothing)
{
    const QString folder = test::testRoot();
    const struct {
        const char *what;
        QString path;
        QByteArray bytes;
    } cases[] = {
        {"malformed strings", QStringLiteral("de.lproj/InfoPlist.strings"), QByteArray("\"CFBundleName\" = \"Name")},
        {"strings that are an array", QStringLiteral("de.lproj/InfoPlist.strings"),
         xmlPlist(PropertyValue(PropertyValue::Array{PropertyValue("x")}))},
        {"folder without strings", QStringLiteral("de.lproj/Other.strings"),
         QByteArray("\"CFBundleName\" = \"Name\";")},
        {"oversized strings", QStringLiteral("de.lproj/InfoPlist.strings"),
         QByteArray("\"CFBundleName\" = \"Name\";") + QByteArray(StringsFile::maxInputBytes, ' ')},
    };
    int index = 0;
    for (const auto &c : cases) {
        const QString app =
            AppBundleBuilder(QStringLiteral("Broken%1").arg(index++)).resource(c.path, c.bytes).build(folder);
        EXPECT_EQ(localizedBundleName(QUrl::fromLocalFile(app), QStringLiteral("de_DE")), std::nullopt) << c.what;
    }
    const QString bare = AppBundleBuilder(QStringLiteral("Bare")).build(folder);
    QDir(bare + QStringLiteral("/Contents/Resources")).removeRecursively();
    EXPECT_EQ(localizedBundleName(QUrl::fromLocalFile(bare), QStringLiteral("de_DE")), std::nullopt);
    EXPECT_EQ(
        localizedBundleName(QUrl::fromLocalFile(folder + QStringLiteral("/Missing.app")), QStringLiteral("de_DE")),
        std::nullopt);
}

TEST(AppDisplayName, FollowsTheAppLanguageAndAnswersFromTheCache)
{
    const QString folder = test::testRoot();
    const QString app = AppBundleBuilder(QStringLiteral("Editor"))
                            .localizedStrings(QStringLiteral("de"), {{"CFBundleDisplayName", "Bearbeiter"}})
                            .localizedStrings(QStringLiteral("fr"), {{"CFBundleDisplayName", "Editeur"}})
                            .build(folder);
    const InstalledApp record = appAt(app, QStringLiteral("Editor"));
    DisplayNameCache cache;
    auto defaults = appLanguage(QStringLiteral("de"));
    EXPECT_EQ(displayName(record, defaults, noGlobalDefaults, cache), QStringLiteral("Bearbeiter"));

    // Once answered, the bundle is not read again for that language.
    QDir(app + QStringLiteral("/Contents/Resources")).removeRecursively();
    EXPECT_EQ(displayName(record, defaults, noGlobalDefaults, cache), QStringLiteral("Bearbeiter"));

    // A new language is a new key; the bundle now has no names, and that answer is kept too.
    defaults.setValue(QStringLiteral("appLanguage"), PropertyValue("fr"));
    EXPECT_EQ(displayName(record, defaults, noGlobalDefaults, cache), QStringLiteral("Editor"));
    AppBundleBuilder(QStringLiteral("Editor"))
        .localizedStrings(QStringLiteral("fr"), {{"CFBundleDisplayName", "Editeur"}})
        .build(folder);
    EXPECT_EQ(displayName(record, defaults, noGlobalDefaults, cache), QStringLiteral("Editor"));

    defaults.setValue(QStringLiteral("appLanguage"), PropertyValue("de"));
    EXPECT_EQ(displayName(record, defaults, noGlobalDefaults, cache), QStringLiteral("Bearbeiter"));
    EXPECT_EQ(cache.find(app + QStringLiteral("|de_DE")),
              std::optional<std::optional<QString>>(QStringLiteral("Bearbeiter")));
    EXPECT_EQ(cache.find(app + QStringLiteral("|fr_FR")), std::make_optional(std::optional<QString>()));
}

TEST(AppDisplayName, EmptyAppLanguageFollowsTheSystemWideLanguages)
{
    const QString app = AppBundleBuilder(QStringLiteral("Editor"))
                            .localizedStrings(QStringLiteral("de"), {{"CFBundleDisplayName", "Bearbeiter"}})
                            .build(test::testRoot());
    const test::InMemoryUserDefaults global(
        {{QStringLiteral("AppleLanguages"), PropertyValue(PropertyValue::Array{PropertyValue("de-AT")})}},
        UserDefaults::Access::ReadOnly);
    DisplayNameCache cache;
    EXPECT_EQ(displayName(appAt(app, QStringLiteral("Editor")), test::InMemoryUserDefaults(), global, cache),
              QStringLiteral("Bearbeiter"));
}

TEST(AppDisplayName, BundleWithoutResourcesKeepsItsRecordNameAfterward)
{
    const QString folder = test::testRoot();
    const QString app = AppBundleBuilder(QStringLiteral("Plain")).build(folder);
    QDir(app + QStringLiteral("/Contents/Resources")).removeRecursively();
    const InstalledApp record = appAt(app, QStringLiteral("Plain"));
    DisplayNameCache cache;
    const auto defaults = appLanguage(QStringLiteral("de"));
    EXPECT_EQ(displayName(record, defaults, noGlobalDefaults, cache), QStringLiteral("Plain"));
    // Localizations added later are not seen: the first answer stands until the program restarts.
    AppBundleBuilder(QStringLiteral("Plain"))
        .localizedStrings(QStringLiteral("de"), {{"CFBundleDisplayName", "Schlicht"}})
        .build(folder);
    EXPECT_EQ(displayName(record, defaults, noGlobalDefaults, cache), QStringLiteral("Plain"));
    DisplayNameCache fresh;
    EXPECT_EQ(displayName(record, defaults, noGlobalDefaults, fresh), QStringLiteral("Schlicht"));
}

TEST(AppDisplayName, ManyThreadsShareOneCache)
{
    const QString folder = test::testRoot();
    QList<InstalledApp> apps;
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("App%1").arg(i);
        apps.append(
            appAt(AppBundleBuilder(name)
                      .localizedStrings(QStringLiteral("de"), {{"CFBundleDisplayName", name + QStringLiteral(" DE")}})
                      .build(folder),
                  name));
    }
    DisplayNameCache cache;
    const QString language = currentAppLocale(appLanguage(QStringLiteral("de")), noGlobalDefaults).name();
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                for (const InstalledApp &app : apps) {
                    if (displayName(app, language, cache) != app.name + QStringLiteral(" DE"))
                        ++wrong;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}
