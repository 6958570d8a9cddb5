#include "records/AppLocale.h"
#include "platform/PlistUserDefaults.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

PropertyValue languages(std::initializer_list<PropertyValue> values)
{
    return PropertyValue(PropertyValue::Array(values));
}

test::InMemoryUserDefaults globalWith(std::optional<PropertyValue> appleLanguages)
{
    PropertyValue::Dictionary contents;
    if (appleLanguages)
        contents.insert(QStringLiteral("AppleLanguages"), *appleLanguages);
    return test::InMemoryUserDefaults(contents, UserDefaults::Access::ReadOnly);
}

} // namespace

TEST(AppLocale, ChosenLanguageWinsOverSystemLanguages)
{
    const auto global = globalWith(languages({"de-DE"}));
    EXPECT_EQ(appLocale(QStringLiteral("pt-BR"), global).name(), QStringLiteral("pt_BR"));
    const QLocale traditional = appLocale(QStringLiteral("zh-Hant-TW"), global);
    EXPECT_EQ(traditional.script(), QLocale::TraditionalHanScript);
    EXPECT_EQ(traditional.territory(), QLocale::Taiwan);
}

TEST(AppLocale, EmptyCodeFollowsFirstSystemWideLanguageNotTheAppsOwnList)
{
    const auto global = globalWith(languages({"en-GB", "de-DE"}));
    test::InMemoryUserDefaults app({{QStringLiteral("AppleLanguages"), languages({"de"})}});
    EXPECT_EQ(currentAppLocale(app, global).name(), QStringLiteral("en_GB"));
}

TEST(AppLocale, EmptyCodeWithoutUsableLanguageListIsTheSystemLocale)
{
    const std::optional<PropertyValue> unusable[] = {
        std::nullopt,
        languages({}),
        PropertyValue(QStringLiteral("sv-SE")),
        languages({"sv-SE", 1}),
        languages({PropertyValue(languages({"sv-SE"}))}),
    };
    for (const auto &value : unusable)
        EXPECT_EQ(appLocale(QString(), globalWith(value)), QLocale::system());
}

TEST(AppLocale, CurrentLocaleReadsTheChoiceAtEveryCall)
{
    const auto global = globalWith(languages({"en-GB"}));
    test::InMemoryUserDefaults app;
    EXPECT_EQ(currentAppLocale(app, global).name(), QStringLiteral("en_GB"));
    app.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    EXPECT_EQ(currentAppLocale(app, global).language(), QLocale::German);
    app.setString(QStringLiteral("appLanguage"), QStringLiteral("fr-CA"));
    EXPECT_EQ(currentAppLocale(app, global).name(), QStringLiteral("fr_CA"));
    // A choice stored as something other than a text counts as no choice.
    app.setInteger(QStringLiteral("appLanguage"), 7);
    EXPECT_EQ(currentAppLocale(app, global).name(), QStringLiteral("en_GB"));
}

TEST(AppLocale, SystemWideLanguagesComeFromTheLocaleEnvironmentWhenTheGlobalDomainHasNone)
{
    const test::ScopedEnv language("LANGUAGE", QStringLiteral("nb_NO:de"));
    const auto global = PlistUserDefaults::openGlobal(test::testHome() + QStringLiteral("/prefs"));
    EXPECT_EQ(appLocale(QString(), *global).name(), QStringLiteral("nb_NO"));
}
