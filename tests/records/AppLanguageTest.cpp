#include "records/AppLanguage.h"
#include "records/AppLocale.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

const QString appLanguage = QStringLiteral("appLanguage");
const QString appleLanguages = QStringLiteral("AppleLanguages");

} // namespace

TEST(JoinSentences, NothingBetweenSentencesInJapaneseAndChineseOneSpaceElsewhere)
{
    const struct {
        const char *language;
        QStringList parts;
        const char *joined;
    } cases[] = {
        {"ja", {"一。", "", "二。"}, "一。二。"},
        {"ja-JP", {"一。", "二。"}, "一。二。"},
        {"zh-Hant", {"一。", "", "二。"}, "一。二。"},
        {"zh-Hans", {"一。", "二。"}, "一。二。"},
        {"en", {"One.", "", "Two."}, "One. Two."},
        {"ko", {"하나.", "", "둘."}, "하나. 둘."},
        {"de", {"Eins.", " ", "Zwei."}, "Eins.   Zwei."},
        {"en", {}, ""},
        {"ja", {"", ""}, ""},
        {"en", {"", "Alone."}, "Alone."},
    };
    const test::InMemoryUserDefaults global({}, UserDefaults::Access::ReadOnly);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        test::InMemoryUserDefaults app({{appLanguage, QString::fromUtf8(c.language)}});
        EXPECT_EQ(joinSentences(c.parts, currentAppLocale(app, global)), QString::fromUtf8(c.joined));
    }
}

TEST(SupportedAppLanguages, CataloguesAndTheDevelopmentLanguageOnceEachByOwnName)
{
    const struct {
        QStringList localizations;
        const char *development;
        QStringList offered;
    } cases[] = {
        {{"Base", "en", "de"}, "en", {"de", "en"}},
        {{"Base", "de"}, "", {"de", "en"}},
        {{}, "", {"en"}},
        {{"ja", "en", "de", "de", "Base"}, "en", {"de", "en", "ja"}},
        // Hebrew under its old code and its new one: the same own name, so the codes decide.
        {{"iw", "he"}, "en", {"en", "he", "iw"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.localizations.join(u',').toStdString());
        EXPECT_EQ(supportedAppLanguages(c.localizations, QString::fromUtf8(c.development), QLocale(QLocale::English)),
                  c.offered);
    }
    // The program's own catalogue is English; the tests add a German one.
    EXPECT_EQ(supportedAppLanguages(), (QStringList{"de", "en"}));
}

TEST(SupportedAppLanguages, EachLanguageIsNamedInItself)
{
    const struct {
        const char *code;
        const char *name;
    } cases[] = {
        {"de", "Deutsch"}, {"en", "English"}, {"ja", "日本語"}, {"pt-BR", "português (Brasil)"}, {"zz", "zz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ownLanguageName(QString::fromUtf8(c.code)), QString::fromUtf8(c.name));
}

TEST(ApplyAppLanguage, StoresTheChoiceForTheNextLaunchOnlyInTheAppsLanguageList)
{
    const struct {
        const char *code;
        std::optional<PropertyValue> stored;
    } cases[] = {
        {"fr", PropertyValue(PropertyValue::Array{PropertyValue(QStringLiteral("fr"))})},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        test::InMemoryUserDefaults app({
            {appLanguage, QStringLiteral("de")},
            {appleLanguages, PropertyValue::Array{PropertyValue(QStringLiteral("de"))}},
        });
        applyAppLanguage(QString::fromUtf8(c.code), app);
        EXPECT_EQ(app.value(appleLanguages), c.stored);
        EXPECT_EQ(app.stringValue(appLanguage), QStringLiteral("de"));
    }
}
