#include "records/RecordEnums.h"
#include "records/SettingsEnums.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(RecordEnums, RawTextsAreExact)
{
    EXPECT_EQ(fromRawValue<UpdateSource>(u"electronFeed"), UpdateSource::electronFeed);
    for (const char16_t *text : {u"Sparkle", u"HOMEBREW", u" github", u""})
        EXPECT_EQ(fromRawValue<UpdateSource>(text), std::nullopt) << QString::fromUtf16(text).toStdString();
    for (UpdateSource source : allCases<UpdateSource>())
        EXPECT_EQ(fromRawValue<UpdateSource>(rawValue(source)), source);

    EXPECT_EQ(rawValue(AutonomyLevel::securityOnly), QStringLiteral("Security fixes only"));
    EXPECT_EQ(title(AutonomyLevel::securityOnly), QStringLiteral("Critical updates only"));
    EXPECT_EQ(fromRawValue<AutonomyLevel>(u"Critical updates only"), std::nullopt);
    EXPECT_EQ(rawValue(ConcurrentUpdates::automatic), QStringLiteral("automatic"));
    EXPECT_EQ(title(ConcurrentUpdates::automatic), QStringLiteral("Automatic"));
    EXPECT_EQ(rawValue(ScanInterval::sixHours), QStringLiteral("6 hours"));
}

TEST(RecordEnums, CaseListsKeepDeclarationOrder)
{
    constexpr auto intervals = allCases<ScanInterval>();
    EXPECT_EQ(std::vector(intervals.begin(), intervals.end()),
              (std::vector{ScanInterval::hourly, ScanInterval::sixHours, ScanInterval::daily, ScanInterval::manually}));
    constexpr auto pauses = allCases<PauseLength>();
    EXPECT_EQ(std::vector(pauses.begin(), pauses.end()),
              (std::vector{PauseLength::hour, PauseLength::tomorrow, PauseLength::untilResumed}));
}

TEST(RecordEnums, CaskInstallerFromSudoFlags)
{
    EXPECT_EQ(caskInstallerFromSudoFlags({false, false}), CaskInstaller::script);
    EXPECT_EQ(caskInstallerFromSudoFlags({false, true}), CaskInstaller::scriptAsAdmin);
    EXPECT_EQ(caskInstallerFromSudoFlags({}), std::nullopt);
}

TEST(ConcurrentUpdates, ReadsStoredTextAndResolvesWorkers)
{
    struct Case {
        std::optional<PropertyValue> stored;
        ConcurrentUpdates expected;
    } const cases[] = {
        {std::nullopt, ConcurrentUpdates::automatic},
        {PropertyValue(QStringLiteral("Automatic")), ConcurrentUpdates::automatic},
        {PropertyValue(QStringLiteral("4")), ConcurrentUpdates::automatic},
        {PropertyValue(QStringLiteral("2")), ConcurrentUpdates::two},
        {PropertyValue(qint64(2)), ConcurrentUpdates::automatic},
    };
    for (const auto &c : cases) {
        test::InMemoryUserDefaults defaults;
        if (c.stored)
            defaults.setValue(QStringLiteral("concurrentUpdates"), *c.stored);
        EXPECT_EQ(ConcurrentUpdatesSetting::current(defaults), c.expected);
    }
    constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;
    EXPECT_EQ(ConcurrentUpdatesSetting::workerCount(ConcurrentUpdates::automatic, 8 * GiB), 1);
    EXPECT_EQ(ConcurrentUpdatesSetting::workerCount(ConcurrentUpdates::automatic, 16 * GiB), 2);
    EXPECT_EQ(ConcurrentUpdatesSetting::workerCount(ConcurrentUpdates::three, 4 * GiB), 3);
}
