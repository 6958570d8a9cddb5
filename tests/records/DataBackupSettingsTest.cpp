#include "records/DataBackupSettings.h"

#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using Outcome = DataBackup::OutcomeCase;
using DataBackup::Retention;
using DataBackup::Schedule;

namespace {

PropertyValue::Array ids(std::initializer_list<PropertyValue> values)
{
    return PropertyValue::Array(values);
}

const QDateTime t1 = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
const QDateTime t2 = t1.addDays(1);
const QDateTime t3 = t1.addDays(2);

} // namespace

TEST(DataBackupSettings, ScheduleAndRetentionReadOnlyTheirExactForms)
{
    const std::optional<PropertyValue> missing;
    const struct Case {
        const char *name;
        std::optional<PropertyValue> schedule;
        std::optional<PropertyValue> days;
        Schedule expectedSchedule;
        Retention expectedRetention;
    } cases[] = {
        {"missing", missing, missing, Schedule::never, Retention::threeDays},
        {"capital W, five days", PropertyValue("Weekly"), PropertyValue(5), Schedule::never, Retention::threeDays},
        {"weekly, zero days", PropertyValue("weekly"), PropertyValue(0), Schedule::weekly, Retention::untilDeleted},
        {"daily, a week", PropertyValue("daily"), PropertyValue(7), Schedule::daily, Retention::week},
        {"never, a month", PropertyValue("never"), PropertyValue(30), Schedule::never, Retention::month},
        {"texts", PropertyValue(" daily"), PropertyValue("14"), Schedule::never, Retention::threeDays},
        {"wrong kinds", PropertyValue(1), PropertyValue(14.0), Schedule::never, Retention::threeDays},
        {"two weeks", missing, PropertyValue(14), Schedule::never, Retention::twoWeeks},
        {"negative days", missing, PropertyValue(-3), Schedule::never, Retention::threeDays},
    };
    for (const Case &c : cases) {
        test::InMemoryUserDefaults defaults;
        if (c.schedule)
            defaults.setValue("dataBackupSchedule", *c.schedule);
        if (c.days)
            defaults.setValue("dataBackupRetentionDays", *c.days);
        EXPECT_EQ(loadDataBackupSchedule(defaults), c.expectedSchedule) << c.name;
        EXPECT_EQ(loadDataRetention(defaults), c.expectedRetention) << c.name;
    }
}

TEST(DataBackupSettings, ExcludedWinsOnlyWithEveryAppOn)
{
    const std::optional<PropertyValue> missing;
    const struct Case {
        const char *name;
        std::optional<PropertyValue> all;
        std::optional<PropertyValue> apps;
        std::optional<PropertyValue> excluded;
        bool enabled;
    } cases[] = {
        {"nothing set", missing, missing, missing, false},
        {"every app", PropertyValue(true), missing, missing, true},
        {"every app, but excluded", PropertyValue(true), ids({"com.a"}), ids({"com.b", "com.a"}), false},
        {"every app, another excluded", PropertyValue(true), missing, ids({"com.b"}), true},
        {"chosen", PropertyValue(false), ids({"com.b", "com.a"}), missing, true},
        {"chosen, excluded has no effect", PropertyValue(false), ids({"com.a"}), ids({"com.a"}), true},
        {"not chosen", PropertyValue(false), ids({"com.b"}), missing, false},
        {"chosen twice", missing, ids({"com.a", "com.a"}), missing, true},
        {"flag not a Boolean", PropertyValue("YES"), ids({"com.b"}), missing, false},
        {"list holding a number", missing, ids({"com.a", 7}), missing, false},
        {"excluded list holding a number", PropertyValue(true), missing, ids({"com.a", 7}), true},
        {"list that is a text", missing, PropertyValue("com.a"), missing, false},
    };
    for (const Case &c : cases) {
        test::InMemoryUserDefaults defaults;
        if (c.all)
            defaults.setValue("dataBackupAll", *c.all);
        if (c.apps)
            defaults.setValue("dataBackupApps", *c.apps);
        if (c.excluded)
            defaults.setValue("dataBackupExcluded", *c.excluded);
        EXPECT_EQ(isDataBackupEnabled("com.a", defaults), c.enabled) << c.name;
    }
}

TEST(DataBackupSettings, RunsAreRecordedByOutcome)
{
    test::InMemoryUserDefaults defaults;
    defaults.setDictionary("dataSnapshotLastRun", {{"com.other", t1}});
    const auto lastRun = [&] { return loadSnapshotRuns(defaults, DataBackup::lastRunKey); };
    const auto unchanged = [&] { return loadSnapshotRuns(defaults, DataBackup::unchangedKey); };

    recordSnapshotRun(Outcome::unchanged, "com.a", t1, defaults);
    EXPECT_EQ(unchanged(), (DataBackup::RunDates{{"com.a", t1}}));
    EXPECT_EQ(lastRun(), (DataBackup::RunDates{{"com.a", t1}, {"com.other", t1}}));

    // Runs that could not look at the data leave both as they were.
    const PropertyValue::Dictionary before = defaults.contents();
    for (Outcome outcome : {Outcome::appOpen, Outcome::lowSpace, Outcome::driveMissing, Outcome::failed}) {
        recordSnapshotRun(outcome, "com.a", t2, defaults);
        EXPECT_EQ(defaults.contents(), before) << static_cast<int>(outcome);
    }

    recordSnapshotRun(Outcome::saved, "com.a", t3, defaults);
    EXPECT_EQ(unchanged(), DataBackup::RunDates{});
    EXPECT_EQ(lastRun(), (DataBackup::RunDates{{"com.a", t3}, {"com.other", t1}}));

    for (Outcome outcome : {Outcome::tooLarge, Outcome::nothing}) {
        recordSnapshotRun(Outcome::unchanged, "com.b", t1, defaults);
        recordSnapshotRun(outcome, "com.b", t2, defaults);
        EXPECT_FALSE(unchanged().contains("com.b")) << static_cast<int>(outcome);
        EXPECT_EQ(lastRun().value("com.b"), t2) << static_cast<int>(outcome);
    }
}

TEST(DataBackupSettings, ARunDictionaryHoldingANonDateReadsEmpty)
{
    test::InMemoryUserDefaults defaults;
    defaults.setDictionary("dataSnapshotLastRun", {{"com.a", t1}, {"com.b", "yesterday"}});
    defaults.setValue("dataSnapshotUnchanged", PropertyValue("not a dictionary"));
    EXPECT_EQ(loadSnapshotRuns(defaults, DataBackup::lastRunKey), DataBackup::RunDates{});
    EXPECT_EQ(loadSnapshotRuns(defaults, DataBackup::unchangedKey), DataBackup::RunDates{});

    recordSnapshotRun(Outcome::unchanged, "com.c", t2, defaults);
    EXPECT_EQ(loadSnapshotRuns(defaults, DataBackup::lastRunKey), (DataBackup::RunDates{{"com.c", t2}}));
    EXPECT_EQ(loadSnapshotRuns(defaults, DataBackup::unchangedKey), (DataBackup::RunDates{{"com.c", t2}}));
}
