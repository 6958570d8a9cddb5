#include "records/AppNameComparison.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(AppNames, NumericTokensAreAsciiDigitRunsWithoutLeadingZeros)
{
    struct Case {
        QString text;
        QStringList tokens;
    } const cases[] = {
        {"Foo 2024 v06.1", {"2024", "6", "1"}},
        {"Foo 000", {"0"}},
        {"Foo", {}},
        {"", {}},
        {"007bond9", {"7", "9"}},
        // Digits of other scripts separate runs and are no tokens themselves.
        {QStringLiteral("1\u0663 2\uff13"), {"1", "2"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numericTokens(c.text), c.tokens) << c.text.toStdString();
}

TEST(AppNames, LettersLeaveOutDigitsSpacesAndPunctuationButKeepLineBreaks)
{
    struct Case {
        QString name;
        QString letters;
    } const cases[] = {
        {"Foo 2.3-beta_x", "Foobetax"},
        {"Foo\t6", "Foo"},
        {"Foo\nBar", "Foo\nBar"},
        {QStringLiteral("Foo\u00a0\u0663"), "Foo"},
        {QStringLiteral("Foo \U0001D7D8"), "Foo"},
        {QStringLiteral("Foo \u00bd"), QStringLiteral("Foo\u00bd")},
        {"2024", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nameLetters(c.name), c.letters) << c.name.toStdString();
}

TEST(AppNames, NameCarriesVersionWhenTwoTokensMatchInStep)
{
    struct Case {
        QString name;
        std::optional<QString> version;
        bool carries;
    } const cases[] = {
        {"Foo 2.3", QStringLiteral("2.3.1"), true},   {"Foo 2.3", QStringLiteral("2.4"), false},
        {"Foo 2.3", QStringLiteral("2,3"), false},    {"Foo 2.3", std::nullopt, false},
        {"Foo 2.3", QStringLiteral(",2.3,77"), true}, {"Foo 2.3", QStringLiteral(","), false},
        {"Foo 1 2.3", QStringLiteral("2.3"), true},   {"Foo 2.3", QStringLiteral("1.2.3"), false},
        {"Foo 2", QStringLiteral("2.0"), false},      {"Foo 02.03", QStringLiteral("2.3"), true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(nameCarriesVersion(numericTokens(c.name), c.version), c.carries)
            << c.name.toStdString() << " / " << c.version.value_or("absent").toStdString();
    }
}

TEST(AppNames, NamesAgreeOnTheirNumbers)
{
    struct Case {
        QString a;
        QString b;
        std::optional<QString> versionA;
        std::optional<QString> versionB;
        bool agree;
    } const cases[] = {
        {"Foo 2024.app", "Foo 2024 Pro 2", std::nullopt, std::nullopt, true},
        {"Foo 5", "Foo 05", std::nullopt, std::nullopt, false},
        {"Foo 5", "Foo 6", std::nullopt, std::nullopt, false},
        {"Foo", "Foo 2", std::nullopt, std::nullopt, false},
        {"Foo", "Foo", std::nullopt, std::nullopt, false},
        {"Foo 2.3", "Foo 9", QStringLiteral("2.3"), std::nullopt, true},
        {"Foo 9", "Foo 2.3", std::nullopt, QStringLiteral("2.3.4"), true},
        {"Foo 2 Pro 1", "Foo 3 1", std::nullopt, std::nullopt, false},
        {"Foo 3.APP", "Foo 3.app", std::nullopt, std::nullopt, false},
        {"Foo 3.1.App", "Foo 3 2", std::nullopt, std::nullopt, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(appNamesAgree(c.a, c.b, c.versionA, c.versionB), c.agree)
            << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(AppNames, NewMajorAppIsAnotherNumberedEditionOfTheSameName)
{
    struct Case {
        QString installed;
        QString found;
        std::optional<QString> installedVersion;
        std::optional<QString> offeredVersion;
        bool newMajor;
    } const cases[] = {
        {"Foo 5.app", "Foo 6.app", QStringLiteral("5.2"), QStringLiteral("6.0"), true},
        {"Foo.app", "FOO.APP", QStringLiteral("1.0"), QStringLiteral("2.0"), false},
        {"Foo 5", "Bar 6", std::nullopt, std::nullopt, false},
        {"Foo", "Foo Pro", std::nullopt, std::nullopt, false},
        {"Foo Beta", "Foo-Beta", std::nullopt, std::nullopt, false},
        {"Foo 2.3", "Foo 2.4", QStringLiteral("2.3"), QStringLiteral("2.4"), false},
        {"Foo 5", "Foo 05", std::nullopt, std::nullopt, true},
        {"Foo.app", "Foo 2.app", QStringLiteral("1.9"), QStringLiteral("2.0"), true},
        // The suffix goes in any letter case before the letters are compared.
        {"Foo.APP", "Foo 2", std::nullopt, std::nullopt, true},
        {"Foo 2024.app", "Foo 2024 2.app", std::nullopt, std::nullopt, false},
        // Digits of any script count as the found name's number; they are no tokens, so the
        // numbers cannot agree.
        {"Foo.app", QStringLiteral("Foo \u0663.app"), std::nullopt, std::nullopt, true},
        // Nothing but numbers: no letters to compare.
        {"2023.app", "2024.app", std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNewMajorAppName(c.installed, c.found, c.installedVersion, c.offeredVersion), c.newMajor)
            << c.installed.toStdString() << " / " << c.found.toStdString();
}
