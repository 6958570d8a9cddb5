#include "records/AppTranslator.h"
#include "records/AppLanguage.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quillmoss;

namespace {

const QString appLanguage = QStringLiteral("appLanguage");

PropertyValue languages(std::initializer_list<const char *> codes)
{
    PropertyValue::Array array;
    for (const char *code : codes)
        array.append(PropertyValue(QString::fromUtf8(code)));
    return PropertyValue(array);
}

// The translator of a test, installed for its life as the program installs its own.
struct InstalledTranslator {
    InstalledTranslator(const UserDefaults &app, const UserDefaults &global)
        : translator(app, global)
    {
        QCoreApplication::installTranslator(&translator);
    }
    ~InstalledTranslator() { QCoreApplication::removeTranslator(&translator); }

    AppTranslator translator;
};

} // namespace

TEST(AppTranslator, TextsComeInTheAppLanguageElseInEnglish)
{
    const struct {
        const char *chosen;
        std::optional<PropertyValue> systemLanguages;
        const char *grey;
    } cases[] = {
        {"de", std::nullopt, "Grau"},
        {"de-AT", languages({"en-GB"}), "Grau"},
        {"", languages({"de-DE", "en"}), "Grau"},
        {"fr", languages({"de-DE"}), "Grey"},
        {"", languages({"fr-FR"}), "Grey"},
        {"en", languages({"de-DE"}), "Grey"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        PropertyValue::Dictionary global;
        if (c.systemLanguages)
            global.insert(QStringLiteral("AppleLanguages"), *c.systemLanguages);
        const test::InMemoryUserDefaults systemWide(global, UserDefaults::Access::ReadOnly);
        const test::InMemoryUserDefaults app({{appLanguage, QString::fromUtf8(c.chosen)}});
        InstalledTranslator installed(app, systemWide);
        EXPECT_EQ(localizedInAppLanguage("Grey"), QString::fromUtf8(c.grey));
        EXPECT_EQ(QCoreApplication::translate("Quillmoss", "Grey"), QString::fromUtf8(c.grey));
        // A text no catalogue holds is its English key.
        EXPECT_EQ(localizedInAppLanguage("Not in any catalogue"), QStringLiteral("Not in any catalogue"));
    }
}

TEST(AppTranslator, CountsTakeTheEnglishPluralFormsWhereTheLanguageHasNone)
{
    const test::InMemoryUserDefaults global({}, UserDefaults::Access::ReadOnly);
    for (const char *chosen : {"en", "fr", "de"}) {
        SCOPED_TRACE(chosen);
        const test::InMemoryUserDefaults app({{appLanguage, QString::fromUtf8(chosen)}});
        InstalledTranslator installed(app, global);
        EXPECT_EQ(localizedInAppLanguage("%n updates ready", 1), QStringLiteral("1 update ready"));
        EXPECT_EQ(localizedInAppLanguage("%n updates ready", 3), QStringLiteral("3 updates ready"));
    }
}

TEST(AppTranslator, AChangedChoiceSwitchesTheNextTextAndSaysSoOnce)
{
    const test::InMemoryUserDefaults global({}, UserDefaults::Access::ReadOnly);
    test::InMemoryUserDefaults app({{appLanguage, QStringLiteral("fr")}});
    InstalledTranslator installed(app, global);
    QSignalSpy switched(&installed.translator, &AppTranslator::languageChanged);

    app.setString(appLanguage, QStringLiteral("de"));
    EXPECT_EQ(localizedInAppLanguage("Grey"), QStringLiteral("Grau"));
    EXPECT_EQ(installed.translator.code(), QStringLiteral("de"));
    EXPECT_EQ(installed.translator.locale().language(), QLocale::German);
    EXPECT_EQ(switched.count(), 1);

    // Another setting, or the same choice again, switches nothing.
    app.setString(QStringLiteral("appTheme"), QStringLiteral("green"));
    app.setString(appLanguage, QStringLiteral("de"));
    EXPECT_EQ(switched.count(), 1);

    app.remove(appLanguage);
    EXPECT_EQ(installed.translator.code(), QString());
    EXPECT_EQ(switched.count(), 2);
}

TEST(AppTranslator, AWorkerResolvesWholeTextsWhileTheLanguageSwitches)
{
    const test::InMemoryUserDefaults global({}, UserDefaults::Access::ReadOnly);
    test::InMemoryUserDefaults app({{appLanguage, QStringLiteral("de")}});
    InstalledTranslator installed(app, global);

    std::atomic<bool> stop = false;
    std::atomic<int> resolved = 0;
    std::atomic<int> wrong = 0;
    std::thread worker([&] {
        while (!stop) {
            const QString grey = localizedInAppLanguage("Grey");
            if (grey != u"Grau" && grey != u"Grey")
                ++wrong;
            ++resolved;
        }
    });
    for (int i = 0; i < 100'000 && (i < 400 || resolved < 100); ++i)
        app.setString(appLanguage, i % 2 == 0 ? QStringLiteral("fr") : QStringLiteral("de"));
    app.setString(appLanguage, QStringLiteral("fr"));
    // Once the main thread has switched, the worker's next text follows.
    std::atomic<bool> english = false;
    std::thread after([&] { english = localizedInAppLanguage("Grey") == u"Grey"; });
    after.join();
    stop = true;
    worker.join();

    EXPECT_GT(resolved, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(english);
}
