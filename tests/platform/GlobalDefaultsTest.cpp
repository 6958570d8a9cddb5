#include "platform/PlistUserDefaults.h"

#include "platform/PropertyList.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

QString preferencesFolder()
{
    return test::testHome() + "/.config/Quillmoss/Preferences";
}

std::optional<QStringList> appleLanguages(const UserDefaults &store)
{
    const auto array = store.arrayValue("AppleLanguages");
    if (!array)
        return std::nullopt;
    QStringList languages;
    for (const PropertyValue &entry : *array)
        languages.append(entry.asString().value_or("<not a string>"));
    return languages;
}

} // namespace

TEST(GlobalDefaults, AppleLanguagesFallsBackToTheLocaleEnvironment)
{
    using Env = std::optional<QString>;
    const Env unset;
    struct Case {
        Env language, lcAll, lcMessages, lang;
        std::optional<QStringList> expected;
    } cases[] = {
        {"de:en_US", unset, unset, "fr_FR.UTF-8", QStringList{"de", "en-US"}},
        {unset, unset, unset, "de_DE.UTF-8", QStringList{"de-DE"}},
        {"", unset, unset, "de_DE.UTF-8", QStringList{"de-DE"}},
        {unset, unset, unset, "pt_BR", QStringList{"pt-BR"}},
        {unset, unset, unset, "ca_ES.UTF-8@valencia", QStringList{"ca-ES"}},
        {unset, unset, unset, "C", std::nullopt},
        {unset, unset, unset, "POSIX", std::nullopt},
        {unset, unset, unset, "C.UTF-8", std::nullopt},
        {unset, unset, unset, "", std::nullopt},
        {unset, unset, unset, unset, std::nullopt},
        {unset, "fr_FR.UTF-8", "es_ES", "de_DE", QStringList{"fr-FR"}},
        {unset, unset, "es_ES.UTF-8", "de_DE", QStringList{"es-ES"}},
        {unset, "C", unset, "de_DE.UTF-8", std::nullopt},
        {unset, "", unset, "de_DE.UTF-8", QStringList{"de-DE"}},
        {"sr@latin:de", unset, unset, unset, QStringList{"sr", "de"}},
        {"en_US:en_US:en", unset, unset, unset, QStringList{"en-US", "en"}},
        {"C:de", unset, unset, unset, QStringList{"de"}},
        {"../../x:<b>:de", unset, unset, unset, QStringList{"de"}},
        {":", unset, unset, "it_IT.UTF-8", QStringList{"it-IT"}},
        {unset, unset, unset, "x", std::nullopt},
        {unset, unset, unset, "de DE", std::nullopt},
    };
    for (const auto &c : cases) {
        test::ScopedEnv language("LANGUAGE", c.language);
        test::ScopedEnv lcAll("LC_ALL", c.lcAll);
        test::ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        test::ScopedEnv lang("LANG", c.lang);
        const std::string label = "LANGUAGE=" + c.language.value_or("-").toStdString()
                                  + " LC_ALL=" + c.lcAll.value_or("-").toStdString()
                                  + " LC_MESSAGES=" + c.lcMessages.value_or("-").toStdString()
                                  + " LANG=" + c.lang.value_or("-").toStdString();

        const auto global = PlistUserDefaults::openGlobal(preferencesFolder());
        EXPECT_EQ(appleLanguages(*global), c.expected) << label;
        EXPECT_EQ(global->keys().contains("AppleLanguages"), c.expected.has_value()) << label;
    }
}

TEST(GlobalDefaults, FileOfTheGlobalDomainWinsAndIsNeverWritten)
{
    test::ScopedEnv language("LANGUAGE", "de");
    const QString file = preferencesFolder() + "/.GlobalPreferences.plist";
    QDir().mkpath(preferencesFolder());
    const QByteArray bytes = *PropertyList::write(
        PropertyValue::Dictionary{{"AppleLanguages", PropertyValue::Array{"ja", "en"}}, {"AppleLocale", "ja_JP"}},
        PropertyList::Format::Binary);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    const auto global = PlistUserDefaults::openGlobal(preferencesFolder());
    EXPECT_EQ(global->domain(), "NSGlobalDomain");
    EXPECT_EQ(appleLanguages(*global), (QStringList{"ja", "en"}));
    EXPECT_EQ(global->stringValue("AppleLocale"), "ja_JP");
    EXPECT_EQ(global->keys(), (QStringList{"AppleLanguages", "AppleLocale"}));
    EXPECT_TRUE(global->isReadOnly());
    EXPECT_FALSE(global->setString("AppleLocale", "de_DE"));
    EXPECT_FALSE(global->remove("AppleLanguages"));

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), bytes);
}
