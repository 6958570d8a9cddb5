#include "support/Printers.h"
#include "tools/LeadingVersionNumber.h"
#include "tools/MajorUpgrade.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

TEST(LeadingVersionNumber, ReadsTheNumberAVersionStartsWith)
{
    struct Case {
        QString version;
        std::optional<qint64> number;
    };
    const Case cases[] = {
        {QStringLiteral("v2.1"), 2},
        {QStringLiteral("V10"), 10},
        {QStringLiteral("2024.05"), 2024},
        {QStringLiteral(" 14.2b"), 14},
        {QStringLiteral("\t\u00A07 "), 7},
        {QStringLiteral("007"), 7},
        {QStringLiteral("9223372036854775807"), 9223372036854775807},
        {QStringLiteral("beta"), std::nullopt},
        {QStringLiteral("vv2"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("v"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("\n3"), std::nullopt},
        {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral("+1"), std::nullopt},
        // Digits of other scripts belong to the run and make it unreadable.
        {QStringLiteral("\u0663.1"), std::nullopt},
        {QStringLiteral("1\u0663"), std::nullopt},
        {QStringLiteral("1\U0001D7D9"), std::nullopt},
        {QStringLiteral("2\u00BD"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        EXPECT_EQ(leadingVersionNumber(c.version), c.number);
    }
}

TEST(MajorUpgrade, ComparesLeadingNumbersButNotYearLikeOnes)
{
    struct Case {
        const char *installed;
        const char *latest;
        int year;
        bool major;
    };
    const Case cases[] = {
        {"1.9", "2.0", 2025, true},
        {"2.0", "2.5", 2025, false},
        {"24.1", "25.0", 2025, false},
        {"23.9", "24.0", 2025, false},
        {"25.0", "26.0", 2025, false},
        {"26.0", "27.0", 2025, true},
        {"22.0", "23.0", 2025, true},
        {"24.0", "26.0", 2025, true},
        {"49.2", "50.0", 2025, true},
        {"50.0", "51.0", 2025, false},
        {"1.0", "999.0", 2025, true},
        {"1.0", "1000.0", 2025, false},
        {"v1.2", "V2.0", 2025, true},
        {"release-1", "2.0", 2025, false},
        {"1.0", "", 2025, false},
        {"3.0", "2.0", 2025, false},
        // The year's last two digits wrap at the century.
        {"99.0", "100.0", 2100, false},
        {"0.9", "1.0", 2100, false},
        {"0.9", "1.0", 2025, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " -> " + c.latest + " in " + std::to_string(c.year));
        EXPECT_EQ(isMajorUpgrade(QString::fromUtf8(c.installed), QString::fromUtf8(c.latest), c.year), c.major);
    }
    EXPECT_EQ(currentCalendarYear(), QDate::currentDate().year());
}
