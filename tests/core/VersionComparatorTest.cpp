#include "core/VersionComparator.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
namespace VC = quillmoss::VersionComparator;

namespace {

std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

TEST(VersionComparator, ComparesComponents)
{
    struct Case {
        const char *a;
        const char *b;
        VersionOrder order;
    } const cases[] = {
        {"1.10", "1.9", VersionOrder::descending},
        {"1.0", "1", VersionOrder::same},
        {"1.0.0", "1.00", VersionOrder::same},
        {"007", "7", VersionOrder::same},
        {"2.0b3", "2.0", VersionOrder::ascending},
        {"2.0b3", "2.0b10", VersionOrder::ascending},
        {"2.0.1", "2.0b1", VersionOrder::descending},
        {"1.0a", "1.0b", VersionOrder::ascending},
        {"1.0-Beta", "1.0-beta", VersionOrder::ascending},
        {"12345678901234567890.1", "9999999999999999999.9", VersionOrder::descending},
        {"1.0", "1.0.beta", VersionOrder::descending},
        {"", "...", VersionOrder::same},
        {"", "0.0", VersionOrder::same},
        {"", "0.1", VersionOrder::ascending},
        {"", "beta", VersionOrder::descending},
        {"1..2", "1.2", VersionOrder::same},
        // Strings compare by scalar value of the composed form: "é" written two ways is equal.
        {"1.0-caf\xC3\xA9", "1.0-cafe\xCC\x81", VersionOrder::same},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(orderName(VC::compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), orderName(c.order))
            << c.a << " vs " << c.b;
    }
}

TEST(VersionComparator, SplitsComponents)
{
    const auto parts = VC::components(QStringLiteral("2.0b10"));
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[2], (VC::Component{false, QStringLiteral("b")}));
    EXPECT_EQ(parts[3], (VC::Component{true, QStringLiteral("10")}));
    EXPECT_EQ(VC::components(QStringLiteral("rc1")).front().text, QStringLiteral("rc"));
    EXPECT_EQ(VC::components(QStringLiteral("000")).front().text, QStringLiteral("0"));
}

TEST(VersionComparator, Normalizes)
{
    struct Case {
        const char *in;
        const char *out;
    } const cases[] = {
        {"  v1.2  ", "1.2"},
        {"Version 3.1 (4512)", "3.1"},
        {"1.4,567", "1.4"},
        {"2.0+build.5", "2.0"},
        {"1.2.3-arm64", "1.2.3"},
        {"1.2.3_universal2", "1.2.3"},
        {"3.0 Apple Silicon", "3.0"},
        {"1.2.3-mac-arm64", "1.2.3-mac-arm64"},
        {"version", "version"},
        {"1.2 Universal (123)", "1.2 Universal"},
        {"rev.5", "5"},
        {"Release-2.0", "2.0"},
        {"v2", "2"},
        {"1.0 x64 intel", "1.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VC::normalized(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(VersionComparator, ComparesPairs)
{
    struct Case {
        const char *shortA;
        const char *buildA;
        const char *shortB;
        const char *buildB;
        VersionOrder order;
    } const cases[] = {
        {"v1.2", nullptr, "1.2", nullptr, VersionOrder::same},
        {"1.2", "100", "1.2", "101", VersionOrder::ascending},
        {"1.2", "100", "1.2", nullptr, VersionOrder::same},
        {"1.3", "1", "1.2", "999", VersionOrder::descending},
        {"1.2", "  ", "1.2", "5", VersionOrder::same},
        // A build written after a dash in the short version.
        {"1.2.3-456", nullptr, "1.2.3", nullptr, VersionOrder::same},
        {"1.2.3-456", nullptr, "1.2.3", "457", VersionOrder::ascending},
        {"1.2.3", "457", "1.2.3-456", nullptr, VersionOrder::descending},
        {"1.2.3-456", nullptr, "1.2.3-457", nullptr, VersionOrder::ascending},
        {"1.2.3-456", nullptr, "1.2.3", "45.6", VersionOrder::same},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(orderName(VC::compare(QString::fromUtf8(c.shortA), opt(c.buildA), QString::fromUtf8(c.shortB),
                                           opt(c.buildB))),
                     orderName(c.order))
            << c.shortA << "/" << (c.buildA ? c.buildA : "-") << " vs " << c.shortB << "/"
            << (c.buildB ? c.buildB : "-");
    }
    EXPECT_FALSE(VC::isNewerVersion(QString(), std::nullopt, QStringLiteral("1.0"), std::nullopt));
    EXPECT_FALSE(VC::isNewerVersion(QStringLiteral("2.0"), std::nullopt, QStringLiteral("(1)"), std::nullopt));
    EXPECT_FALSE(VC::isNewerVersion(QStringLiteral("1.2"), opt("5"), QStringLiteral("1.2"), opt("5")));
    EXPECT_TRUE(VC::isNewerVersion(QStringLiteral("1.2"), opt("6"), QStringLiteral("1.2"), opt("5")));
}

TEST(VersionComparator, SmallTextOperations)
{
    struct Comma {
        const char *in;
        const char *out;
    } const commas[] = {
        {"1.4,200", "200"}, {"1.4,,200", "200"},  {"1.4, 200 ,x", "200"},
        {"1.4,", nullptr},  {"1.4, ,9", nullptr}, {"1.4", nullptr},
    };
    for (const auto &c : commas)
        EXPECT_EQ(VC::commaBuild(QString::fromUtf8(c.in)), opt(c.out)) << c.in;

    struct Prefix {
        const char *in;
        const char *out;
    } const prefixes[] = {
        {"1.2.3 (45)", "1.2.3"}, {"1.2b3", "1.2"}, {".5", ".5"}, {"v1.2", "v1.2"}, {"...", "..."},
    };
    for (const auto &c : prefixes)
        EXPECT_EQ(VC::numericVersionPrefix(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    EXPECT_EQ(nonEmptyTrimmed(std::nullopt), std::nullopt);
    EXPECT_EQ(nonEmptyTrimmed(QStringLiteral(" \n ")), std::nullopt);
    EXPECT_EQ(nonEmptyTrimmed(QStringLiteral(" 1.0\n")), QStringLiteral("1.0"));

    struct Dash {
        const char *in;
        bool splits;
    } const dashes[] = {
        {"1.2.3-456", true}, {"1.2-3-4", false}, {"12-3", false}, {"1.2.3-rc1", false}, {"1.2.3-", false},
    };
    for (const auto &c : dashes)
        EXPECT_EQ(VC::splitDashBuild(QString::fromUtf8(c.in)).has_value(), c.splits) << c.in;
}

TEST(VersionComparator, CandidateIsComparable)
{
    struct Case {
        const char *candidate;
        const char *installed;
        const char *build;
        bool comparable;
    } const cases[] = {
        {"2.0", "1.5", nullptr, true},
        {"2024.1", "3.2", nullptr, false},
        {"2024.1", "3.2", "2023.5", true},
        {"10", "1.0", nullptr, false},
        {"0.9", "5.0", nullptr, true},
        {"beta2", "1.0", "1", false},
        {"99999999999999999999999999999999999999999999999", "3.0", nullptr, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VC::isComparable(QString::fromUtf8(c.candidate), QString::fromUtf8(c.installed), opt(c.build)),
                  c.comparable)
            << c.candidate << " vs " << c.installed;
    }
    // A placeholder alternative is never taken, even when it would compare.
    EXPECT_EQ(VC::comparableInstalledVersion(QStringLiteral("2024.1"), QStringLiteral("3.2"), std::nullopt,
                                             QStringLiteral("1.0.0")),
              std::nullopt);
    const auto alternative = VC::comparableInstalledVersion(QStringLiteral("2024.1"), QStringLiteral("3.2"),
                                                            std::nullopt, QStringLiteral("2023.9"));
    ASSERT_TRUE(alternative);
    EXPECT_EQ(alternative->first, QStringLiteral("2023.9"));
}

TEST(VersionComparator, CandidateIsNewer)
{
    struct Case {
        const char *candidate;
        const char *installed;
        const char *build;
        bool newer;
    } const cases[] = {
        {"2.0", "1.9", nullptr, true},
        {"124", "1.2.3", nullptr, true},
        {"123", "1.2.3", nullptr, false},
        {"1.2.3.50", "1.2.3 (45)", nullptr, true},
        {"1.2.3.40", "1.2.3 (45)", nullptr, false},
        {"1.4,200", "1.4", "199", true},
        {"1.4,200", "1.4", "200", false},
        {"201", "a1b2c3d", "200", true},
        {"2.0", "a1b2c3d", "200", false},
        {"1.2.3-457", "1.2.3", "456", true},
        {"2.2.100", "2.2", "2.3.345", false},
        {"2.2.100", "2.2", "2.1.345", true},
        {"", "1.0", nullptr, false},
        {"2.0", "  ", nullptr, false},
        {"1.0", "2.0", nullptr, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VC::isNewer(QString::fromUtf8(c.candidate), QString::fromUtf8(c.installed), opt(c.build)), c.newer)
            << c.candidate << " over " << c.installed << "/" << (c.build ? c.build : "-");
    }
}
