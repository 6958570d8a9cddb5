#include "records/VersionDisplay.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

namespace quillmoss {
inline void PrintTo(const VersionChange &change, std::ostream *out)
{
    *out << "(\"" << change.unchanged.toStdString() << "\", \"" << change.changed.toStdString() << "\")";
}
} // namespace quillmoss

TEST(DisplayVersion, ShowsBuildOnlyWhenItAddsSomething)
{
    struct Case {
        QString shortVersion;
        std::optional<QString> build;
        QString expected;
    } const cases[] = {
        {"Version 3.1", QStringLiteral("3.1"), "3.1"},
        {"2.0", QStringLiteral("2.0"), "2.0"},
        {"2.0", QStringLiteral(""), "2.0"},
        {"2.0", QStringLiteral("1234"), "2.0 (1234)"},
        {"v1.2", QStringLiteral("v1.2"), "1.2"},
        {"(beta)", std::nullopt, "(beta)"},
        // Uncleaned and untrimmed, the build is shown as it came.
        {"2.0", QStringLiteral(" 77 "), "2.0 ( 77 )"},
        {"", std::nullopt, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayVersion(c.shortVersion, c.build), c.expected) << c.shortVersion.toStdString();
}

TEST(DropTrailingZeros, KeepsTheMeaningfulPieces)
{
    struct Case {
        QString in;
        QString out;
    } const cases[] = {
        {"12.0.0", "12"},   {"12.0.1", "12.0.1"}, {"12..0", "12"}, {"00", "00"},     {"", ""},
        {"10.15", "10.15"}, {"0.0", "0"},         {"14.", "14"},   {"1.00", "1.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dropTrailingZeros(c.in), c.out) << c.in.toStdString();
}

TEST(SplitVersionChange, CutsAfterTheLastSharedSeparator)
{
    struct Case {
        QString reference;
        QString shown;
        VersionChange expected;
    } const cases[] = {
        {"1.2", "1.3", {"1.", "3"}},   {"1.2", "1.2.1", {"1.2.", "1"}},        {"1.2", "1.20", {"1.", "20"}},
        {"2.0", "10.0", {"", "10.0"}}, {"1.2.3", "1.2", {"1.", "2"}},          {"1.0 (5)", "1.0 (6)", {"1.0 (", "6)"}},
        {"1.2", "1.2", {"1.2", ""}},   {"1.2-beta", "1.2-rc", {"1.2-", "rc"}}, {"", "1.0", {"", "1.0"}},
        {"1.0", "", {"", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitVersionChange(c.reference, c.shown), c.expected)
            << c.reference.toStdString() << " → " << c.shown.toStdString();
}

TEST(SplitVersionChange, ComparesWholeCharacters)
{
    const QString composed = QStringLiteral("1.\u00e9");
    const QString decomposed = QStringLiteral("1.e\u0301");
    // Canonically equal texts are the same version; the shown text is kept as it came.
    EXPECT_EQ(splitVersionChange(composed, decomposed), (VersionChange{decomposed, ""}));
    EXPECT_EQ(splitVersionChange(composed + QStringLiteral(".1"), decomposed + QStringLiteral(".2")),
              (VersionChange{decomposed + QStringLiteral("."), "2"}));
    // A separator carrying a combining mark is a different character, so no cut falls inside it.
    EXPECT_EQ(splitVersionChange(QStringLiteral("1"), QStringLiteral("1.\u0301x")),
              (VersionChange{"", QStringLiteral("1.\u0301x")}));
}
