#include "records/AppScanner.h"
#include "support/AppBundleBuilder.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"
#include "support/SampleMac.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using test::AppBundleBuilder;

namespace {

QString applications()
{
    return test::systemRoot() + u"/Applications"_s;
}

QString homeApplications()
{
    return test::testHome() + u"/Applications"_s;
}

AppScanner::Scanner makeScanner(DomainOpener opener = {})
{
    return AppScanner::Scanner(SystemPaths(test::systemRoot()), test::testHome(), std::move(opener));
}

AppBundleBuilder foo(const QString &version)
{
    return std::move(AppBundleBuilder(u"Foo"_s).identifier(u"com.example.foo"_s).shortVersion(version));
}

std::optional<InstalledApp> find(const QList<InstalledApp> &apps, const QString &identifier)
{
    for (const InstalledApp &app : apps) {
        if (app.bundleIdentifier == identifier)
            return app;
    }
    return std::nullopt;
}

// Reads one bundle built from `builder` in /Applications.
std::optional<InstalledApp> readBuilt(const AppBundleBuilder &builder, bool follow = false, DomainOpener opener = {})
{
    QDir().mkpath(applications());
    const QString bundle = builder.build(applications());
    return makeScanner(std::move(opener)).readApp(QUrl::fromLocalFile(bundle), follow);
}

} // namespace

TEST(AppScanner, EarlierRootWinsWhateverItsVersion)
{
    QDir().mkpath(applications());
    QDir().mkpath(homeApplications());
    const QString system = foo(u"1.0"_s).build(applications());
    foo(u"2.0"_s).build(homeApplications());

    const auto apps = makeScanner().scanAll(false);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].shortVersion, u"1.0"_s);
    EXPECT_EQ(apps[0].path, QUrl::fromLocalFile(system));
}

TEST(AppScanner, NearerCopyWinsWithinARoot)
{
    QDir().mkpath(applications() + u"/Old"_s);
    foo(u"1.0"_s).build(applications());
    foo(u"2.0"_s).build(applications() + u"/Old"_s);

    const auto apps = makeScanner().scanAll(false);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].shortVersion, u"1.0"_s);
}

TEST(AppScanner, SameDepthKeepsNewerCopyInEitherListingOrder)
{
    const struct {
        QString inA;
        QString inB;
        QString newer;
    } cases[] = {{u"2.0"_s, u"1.0"_s, u"2.0"_s}, {u"1.0"_s, u"2.0"_s, u"2.0"_s}, {u"1.0"_s, u"1.0.1"_s, u"1.0.1"_s}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QString identifier = u"com.example.app%1"_s.arg(i);
        const QString name = u"App%1"_s.arg(i);
        AppBundleBuilder(name).identifier(identifier).shortVersion(cases[i].inA).build(applications() + u"/A"_s);
        AppBundleBuilder(name).identifier(identifier).shortVersion(cases[i].inB).build(applications() + u"/B"_s);
    }
    const auto apps = makeScanner().scanAll(false);
    ASSERT_EQ(apps.size(), qsizetype(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto app = find(apps, u"com.example.app%1"_s.arg(i));
        ASSERT_TRUE(app);
        EXPECT_EQ(app->shortVersion, cases[i].newer) << i;
    }
}

TEST(AppScanner, EqualVersionsKeepTheCopyListedFirst)
{
    foo(u"1.0"_s).build(applications() + u"/A"_s);
    foo(u"1.0"_s).build(applications() + u"/B"_s);
    const auto listed = AppScanner::appURLs(QUrl::fromLocalFile(applications()), 0);
    ASSERT_EQ(listed.size(), 2);

    const auto apps = makeScanner().scanAll(false);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].path, listed.first());
}

TEST(AppScanner, UtilitiesBundleIsListedOnceFromTheFirstRoot)
{
    const QString bundle = foo(u"1.0"_s).build(applications() + u"/Utilities"_s);
    const auto apps = makeScanner().scanAll(false);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].path, QUrl::fromLocalFile(bundle));
}

TEST(AppScanner, SearchStopsTwoLevelsBelowARootAndSkipsHiddenEntries)
{
    AppBundleBuilder(u"Found"_s).build(applications() + u"/A/B"_s);
    AppBundleBuilder(u"TooDeep"_s).build(applications() + u"/A/B/C"_s);
    AppBundleBuilder(u".Hidden"_s).build(applications());
    AppBundleBuilder(u"InHidden"_s).build(applications() + u"/.stash"_s);
    // A folder named like a bundle is taken as one and never entered, even without an Info.plist.
    AppBundleBuilder(u"Inside"_s).build(applications() + u"/Shell.app"_s);
    // Letter case is compared in code: ".APP" is no bundle, and the folder is entered.
    AppBundleBuilder(u"Nested"_s).build(applications() + u"/Kit.APP"_s);

    const auto urls = AppScanner::appURLs(QUrl::fromLocalFile(applications()), 0);
    QStringList names;
    for (const QUrl &url : urls)
        names.append(url.fileName());
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Found.app"_s, u"Nested.app"_s, u"Shell.app"_s}));

    const auto apps = makeScanner().scanAll(false);
    QStringList identifiers;
    for (const InstalledApp &app : apps)
        identifiers.append(app.bundleIdentifier);
    identifiers.sort();
    EXPECT_EQ(identifiers, (QStringList{u"com.example.Found"_s, u"com.example.Nested"_s}));
}

TEST(AppScanner, LinkedBundlesAreTakenAndLinkedFoldersNeverEntered)
{
    const QString outside = test::testRoot() + u"/outside"_s;
    const QString elsewhere = AppBundleBuilder(u"Elsewhere"_s).build(outside);
    AppBundleBuilder(u"Behind"_s).build(outside + u"/Vendor"_s);
    QDir().mkpath(applications());
    ASSERT_TRUE(QFile::link(elsewhere, applications() + u"/Linked.app"_s));
    ASSERT_TRUE(QFile::link(outside + u"/Vendor"_s, applications() + u"/Vendor"_s));
    ASSERT_TRUE(QFile::link(outside + u"/Missing.app"_s, applications() + u"/Dangling.app"_s));

    QStringList names;
    for (const QUrl &url : AppScanner::appURLs(QUrl::fromLocalFile(applications()), 0))
        names.append(url.fileName());
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Dangling.app"_s, u"Linked.app"_s}));

    const auto apps = makeScanner().scanAll(false);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].bundleIdentifier, u"com.example.Elsewhere"_s);
    EXPECT_EQ(apps[0].path, QUrl::fromLocalFile(applications() + u"/Linked.app"_s));
}

TEST(AppScanner, RootsReachedThroughLinksAreJudgedWhereTheyLead)
{
    // /Applications itself leads into the system folder: only App Store copies stay listed.
    const QString systemApps = test::systemRoot() + u"/System/Applications"_s;
    AppBundleBuilder(u"Plain"_s).build(systemApps);
    const QString store = AppBundleBuilder(u"Store"_s).build(systemApps);
    test::writeBundleFile(store, u"Contents/_MASReceipt/receipt"_s, "r");
    ASSERT_TRUE(QFile::link(u"System/Applications"_s, applications()));
    // ~/Applications leads to a shared folder whose Setapp folder is the user's Setapp folder.
    const QString shared = test::testRoot() + u"/shared"_s;
    AppBundleBuilder(u"Flow"_s).build(shared + u"/Setapp"_s);
    ASSERT_TRUE(QFile::link(shared, homeApplications()));

    const auto apps = makeScanner().scanAll(false);
    ASSERT_EQ(apps.size(), 2);
    const auto listedStore = find(apps, u"com.example.Store"_s);
    ASSERT_TRUE(listedStore);
    EXPECT_EQ(listedStore->path, QUrl::fromLocalFile(applications() + u"/Store.app"_s));
    EXPECT_EQ(listedStore->source, UpdateSource::macAppStore);
    const auto flow = find(apps, u"com.example.Flow"_s);
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->path, QUrl::fromLocalFile(homeApplications() + u"/Setapp/Flow.app"_s));
    EXPECT_EQ(flow->updatedBy, u"Setapp"_s);
}

TEST(AppScanner, HomeWrittenWithDotSegmentsIsResolvedAsEachRuleReadsIt)
{
    // The link leads one folder down, so "link/.." is "real" when links are followed, and the
    // test folder itself when ".." is taken away first: Setapp's folder is found the second way.
    const QString real = test::testRoot() + u"/real"_s;
    QDir().mkpath(real + u"/sub"_s);
    ASSERT_TRUE(QFile::link(real + u"/sub"_s, test::testRoot() + u"/link"_s));
    AppBundleBuilder(u"Flow"_s).build(real + u"/home/Applications/Setapp"_s);
    QDir().mkpath(test::testRoot() + u"/home/Applications/Setapp"_s);

    const AppScanner::Scanner scanner(SystemPaths(test::systemRoot()), test::testRoot() + u"/link/../home"_s, {});
    const auto apps = scanner.scanAll(false);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].updatedBy, u"Setapp"_s);
}

TEST(AppScanner, BackgroundOnlyAppsNeedAFeedKey)
{
    const struct {
        const char *label;
        std::optional<PropertyValue> backgroundOnly;
        std::optional<QString> feedKey;
        bool listed;
    } cases[] = {
        {"true, no feed", PropertyValue(true), std::nullopt, false},
        {"text 1, no feed", PropertyValue(u"1"_s), std::nullopt, false},
        {"number 1, no feed", PropertyValue(1), std::nullopt, false},
        {"text yes", PropertyValue(u"yes"_s), std::nullopt, true},
        {"false", PropertyValue(false), std::nullopt, true},
        {"true, original feed key", PropertyValue(true), u"SUOriginalFeedURL"_s, true},
        {"true, feed key of another kind", PropertyValue(true), u"SUFeedURL"_s, true},
        {"absent", std::nullopt, std::nullopt, true},
    };
    for (const auto &c : cases) {
        auto builder = foo(u"1.0"_s);
        if (c.backgroundOnly)
            builder.set(u"LSBackgroundOnly"_s, *c.backgroundOnly);
        if (c.feedKey)
            builder.set(*c.feedKey,
                        c.feedKey == u"SUFeedURL"_s ? PropertyValue(7) : PropertyValue(u"https://f.example/a.xml"_s));
        EXPECT_EQ(readBuilt(builder).has_value(), c.listed) << c.label;
    }
}

TEST(AppScanner, VersionsFallBackToTheBuildThenZero)
{
    const auto both = readBuilt(foo(u"2.1"_s).version(u"45"_s));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->shortVersion, u"2.1"_s);
    EXPECT_EQ(both->buildVersion, u"45"_s);

    const auto buildOnly = readBuilt(foo(u""_s).remove(u"CFBundleShortVersionString"_s).version(u" 45 "_s));
    ASSERT_TRUE(buildOnly);
    EXPECT_EQ(buildOnly->shortVersion, u" 45 "_s);
    EXPECT_EQ(buildOnly->buildVersion, u" 45 "_s);

    const auto neither = readBuilt(foo(u""_s).remove(u"CFBundleShortVersionString"_s));
    ASSERT_TRUE(neither);
    EXPECT_EQ(neither->shortVersion, u"0"_s);
    EXPECT_EQ(neither->buildVersion, std::nullopt);

    const auto mistyped = readBuilt(foo(u""_s).set(u"CFBundleShortVersionString"_s, 3).version(u"9"_s));
    ASSERT_TRUE(mistyped);
    EXPECT_EQ(mistyped->shortVersion, u"9"_s);
}

TEST(AppScanner, NamesAreCleanedWithTheFileNameAsLastResort)
{
    const struct {
        std::optional<PropertyValue> displayName;
        std::optional<PropertyValue> bundleName;
        QString expected;
    } cases[] = {
        {PropertyValue(u"\u200ENotes\u200F "_s), PropertyValue(u"Other"_s), u"Notes"_s},
        {PropertyValue(u"\u200B \u200B\t"_s), PropertyValue(u"Other"_s), u"Foo"_s},
        {std::nullopt, PropertyValue(u"  Plain\u2066 "_s), u"Plain"_s},
        {PropertyValue(12), std::nullopt, u"Foo"_s},
        {std::nullopt, std::nullopt, u"Foo"_s},
    };
    for (const auto &c : cases) {
        auto builder = foo(u"1.0"_s).remove(u"CFBundleName"_s);
        if (c.displayName)
            builder.set(u"CFBundleDisplayName"_s, *c.displayName);
        if (c.bundleName)
            builder.set(u"CFBundleName"_s, *c.bundleName);
        const auto app = readBuilt(builder);
        ASSERT_TRUE(app);
        EXPECT_EQ(app->name, c.expected);
    }
    EXPECT_EQ(AppScanner::cleanName(u"\uFEFF\u061C Éditeur \u202E"_s, u"x"_s), u"Éditeur"_s);
    EXPECT_EQ(AppScanner::cleanName(u" \u200D "_s, u" fallback "_s), u" fallback "_s);
}

TEST(AppScanner, DeclaredFeedIsTrimmedAndMustFormAUrl)
{
    const struct {
        const char *label;
        std::optional<PropertyValue> feed;
        std::optional<PropertyValue> originalFeed;
        std::optional<QUrl> expected;
    } cases[] = {
        {"padded", PropertyValue(u"  https://a.example/cast.xml\n"_s), std::nullopt,
         QUrl(u"https://a.example/cast.xml"_s)},
        {"number then original", PropertyValue(5), PropertyValue(u"https://b.example/o.xml"_s),
         QUrl(u"https://b.example/o.xml"_s)},
        {"not a URL", PropertyValue(u"not a url"_s), std::nullopt, std::nullopt},
        {"empty text stops", PropertyValue(u""_s), PropertyValue(u"https://b.example/o.xml"_s), std::nullopt},
        {"none", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        auto builder = foo(u"1.0"_s);
        if (c.feed)
            builder.set(u"SUFeedURL"_s, *c.feed);
        if (c.originalFeed)
            builder.set(u"SUOriginalFeedURL"_s, *c.originalFeed);
        const auto app = readBuilt(builder);
        ASSERT_TRUE(app) << c.label;
        EXPECT_EQ(app->feedURL, c.expected) << c.label;
    }
}

TEST(AppScanner, BrokenBundlesAndThisProgramAreSkipped)
{
    QDir().mkpath(applications());
    const QString malformed = foo(u"1.0"_s).build(applications());
    test::writeBundleFile(malformed, u"Contents/Info.plist"_s, QByteArrayLiteral("<plist><dict><key>"));
    const auto readOne = [](const QString &bundle) {
        return makeScanner().readApp(QUrl::fromLocalFile(bundle), false);
    };
    EXPECT_FALSE(readOne(malformed));
    EXPECT_FALSE(readOne(applications() + u"/Missing.app"_s));
    EXPECT_FALSE(readOne(AppBundleBuilder(u"NoId"_s).remove(u"CFBundleIdentifier"_s).build(applications())));
    EXPECT_FALSE(readOne(AppBundleBuilder(u"NumberId"_s).set(u"CFBundleIdentifier"_s, 42).build(applications())));
    const QString empty = AppBundleBuilder(u"Empty"_s).build(applications());
    test::writeBundleFile(empty, u"Contents/Info.plist"_s,
                          *PropertyList::write(PropertyValue::Dictionary{}, PropertyList::Format::Xml));
    EXPECT_FALSE(readOne(empty));
    const QString array = AppBundleBuilder(u"Array"_s).build(applications());
    test::writeBundleFile(array, u"Contents/Info.plist"_s,
                          *PropertyList::write(PropertyValue::Array{PropertyValue(1)}, PropertyList::Format::Binary));
    EXPECT_FALSE(readOne(array));
    const QString self =
        AppBundleBuilder(u"Quillmoss"_s).identifier(UserDefaults::standardDomain()).build(applications());
    EXPECT_FALSE(readOne(self));
    EXPECT_TRUE(AppScanner::Scanner(SystemPaths(test::systemRoot()), test::testHome(), {}, QString())
                    .readApp(QUrl::fromLocalFile(self), false));

    EXPECT_TRUE(makeScanner().scanAll(false).isEmpty());
}

TEST(AppScanner, LinkIntoTheSystemFolderIsSkippedUnlessFromTheAppStore)
{
    const QString systemApps = test::systemRoot() + u"/System/Applications"_s;
    QDir().mkpath(applications());
    const QString plain = AppBundleBuilder(u"Plain"_s).build(systemApps);
    const QString store = AppBundleBuilder(u"Store"_s).build(systemApps);
    test::writeBundleFile(store, u"Contents/_MASReceipt/receipt"_s, "r");
    ASSERT_TRUE(QFile::link(plain, applications() + u"/Plain.app"_s));
    ASSERT_TRUE(QFile::link(store, applications() + u"/Store.app"_s));

    const auto apps = makeScanner().scanAll(false);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].bundleIdentifier, u"com.example.Store"_s);
    EXPECT_EQ(apps[0].path, QUrl::fromLocalFile(applications() + u"/Store.app"_s));
    EXPECT_EQ(apps[0].source, UpdateSource::macAppStore);
}

TEST(AppScanner, WrappedIosAppReadsTheInnerInfoPlist)
{
    const QString outer = applications() + u"/Game.app"_s;
    const QString inner = AppBundleBuilder(u"Game"_s).shortVersion(u"3.3"_s).build(outer + u"/Wrapper"_s);
    ASSERT_TRUE(QFile::copy(inner + u"/Contents/Info.plist"_s, inner + u"/Info.plist"_s));
    ASSERT_TRUE(QFile::remove(inner + u"/Contents/Info.plist"_s));
    ASSERT_TRUE(QFile::link(u"Wrapper/Game.app"_s, outer + u"/WrappedBundle"_s));
    test::writeBundleFile(outer, u"Wrapper/iTunesMetadata.plist"_s, "<plist><dict/></plist>");

    EXPECT_EQ(AppScanner::wrappedBundleURL(QUrl::fromLocalFile(outer)),
              QUrl::fromLocalFile(QFileInfo(inner).canonicalFilePath()));
    const auto app = makeScanner().readApp(QUrl::fromLocalFile(outer), false);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->shortVersion, u"3.3"_s);
    EXPECT_EQ(app->path, QUrl::fromLocalFile(outer));
    EXPECT_EQ(app->source, UpdateSource::macAppStore);
    EXPECT_FALSE(AppScanner::wrappedBundleURL(QUrl::fromLocalFile(inner)));
}

TEST(AppScanner, SetappAppsUpdateThemselvesThroughSetapp)
{
    const QString bundle = AppBundleBuilder(u"Flow"_s).build(applications() + u"/Setapp"_s);
    test::makeBundleFolder(bundle, u"Contents/Frameworks/Sparkle.framework"_s);
    const auto app = makeScanner().readApp(QUrl::fromLocalFile(bundle), false);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->source, UpdateSource::selfUpdating);
    EXPECT_EQ(app->updatedBy, u"Setapp"_s);
    const auto plain = readBuilt(AppBundleBuilder(u"Plain"_s));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->updatedBy, std::nullopt);
}

TEST(AppScanner, RootsAreFixedWhenFirstAsked)
{
    QDir().mkpath(applications());
    const AppScanner::Scanner scanner = makeScanner();
    EXPECT_EQ(scanner.roots(), QList<QUrl>{QUrl::fromLocalFile(applications())});
    foo(u"1.0"_s).build(homeApplications());
    EXPECT_TRUE(scanner.scanAll(false).isEmpty());
    EXPECT_EQ(makeScanner().scanAll(false).size(), 1);
}

TEST(AppScanner, SortsByNameIgnoringCase)
{
    for (const QString &name : {u"beta"_s, u"Alpha"_s, u"charlie"_s, u"Bravo"_s})
        AppBundleBuilder(name).build(applications());
    QStringList names;
    for (const InstalledApp &app : makeScanner().scanAll(false))
        names.append(app.name);
    EXPECT_EQ(names, (QStringList{u"Alpha"_s, u"beta"_s, u"Bravo"_s, u"charlie"_s}));
}

TEST(AppScanner, FollowsTheAppsOwnChannelChoiceOnlyWhenAsked)
{
    const DomainOpener opener = [](const QString &domain) {
        PropertyValue::Dictionary contents;
        if (domain == u"com.example.foo"_s)
            contents = {{u"SUChannel"_s, PropertyValue(u"beta"_s)},
                        {u"SUFeedURL"_s, PropertyValue(u"https://beta.example/c.xml"_s)}};
        return std::make_unique<test::InMemoryUserDefaults>(contents, UserDefaults::Access::ReadOnly);
    };
    const auto builder = foo(u"1.0"_s).set(u"SUFeedURL"_s, PropertyValue(u"https://a.example/c.xml"_s));
    const auto followed = readBuilt(builder, true, opener);
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->channel, u"beta"_s);
    EXPECT_EQ(followed->feedURL, QUrl(u"https://beta.example/c.xml"_s));
    const auto plain = readBuilt(builder, false, opener);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->channel, std::nullopt);
    EXPECT_EQ(plain->feedURL, QUrl(u"https://a.example/c.xml"_s));
}

TEST(AppScanner, SampleMacListsEveryAppWithItsSource)
{
    QTemporaryDir folder;
    const auto mac = test::SampleMac::write(folder.path());
    ASSERT_TRUE(mac);
    const AppScanner::Scanner scanner(SystemPaths(mac->systemRoot), mac->home, {});
    const auto apps = scanner.scanAll(false);
    EXPECT_EQ(apps.size(), mac->listed.size());
    for (const test::SampleApp &expected : mac->listed) {
        const auto app = find(apps, expected.bundleIdentifier);
        ASSERT_TRUE(app) << expected.bundleIdentifier.toStdString();
        EXPECT_EQ(app->shortVersion, expected.shortVersion) << expected.bundleIdentifier.toStdString();
        EXPECT_EQ(rawValue(app->source), rawValue(expected.source)) << expected.bundleIdentifier.toStdString();
        EXPECT_EQ(app->updatedBy, expected.updatedBy) << expected.bundleIdentifier.toStdString();
        const QString location = expected.location.startsWith(u'~') ? mac->home + expected.location.mid(1)
                                                                    : mac->systemRoot + expected.location;
        EXPECT_EQ(app->path, QUrl::fromLocalFile(location)) << expected.bundleIdentifier.toStdString();
    }
    for (const QString &identifier : mac->leftOut)
        EXPECT_FALSE(find(apps, identifier)) << identifier.toStdString();
}

TEST(AppScanner, FifoInPlaceOfTheInfoPlistIsSkippedWithoutBlocking)
{
    const QString bundle = AppBundleBuilder(u"Trap"_s).build(applications());
    const QString info = bundle + u"/Contents/Info.plist"_s;
    ASSERT_TRUE(QFile::remove(info));
    ASSERT_EQ(::mkfifo(QFile::encodeName(info).constData(), 0600), 0);
    AppBundleBuilder(u"Fine"_s).build(applications());

    const auto apps = makeScanner().scanAll(false);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].bundleIdentifier, u"com.example.Fine"_s);
}
