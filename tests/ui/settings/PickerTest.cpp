/*
 * Checks the hour and weekday pickers and the text functions under them. Weekdays are numbered 1
 * for Sunday to 7 for Saturday and hours 0 to 23. A picker pairs each row's text with such a
 * number, and a number without a row gives the index -1. Row texts follow the app language, while
 * the order of the week follows the region.
 */
#include "FoundationHarness.h"
#include "support/ScopedEnv.h"
#include "ui/settings/HourPickerPresenter.h"
#include "ui/settings/PickerTexts.h"
#include "ui/settings/WeekdayPickerPresenter.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(PickerTexts, TheWeekStartsOnTheRegionsFirstDayAndWrapsAround)
{
    // A week that starts on 2 runs to 7 and then takes up 1; one that starts on 7 wraps after its
    // first day.
    const struct {
        int firstWeekday;
        QList<int> order;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7}},
        {2, {2, 3, 4, 5, 6, 7, 1}},
        {7, {7, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(weekdayOrder(c.firstWeekday), c.order) << c.firstWeekday;

    // The number means the same day in every locale and is no position in the local week: 2 is
    // Monday in both.
    const struct {
        int weekday;
        const char *locale;
        const char *name;
    } names[] = {
        {1, "en_US", "Sunday"}, {2, "en_US", "Monday"},  {7, "en_US", "Saturday"},
        {2, "de_DE", "Montag"}, {1, "de_DE", "Sonntag"},
    };
    for (const auto &c : names)
        EXPECT_EQ(weekdayName(c.weekday, QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.name))
            << c.weekday << c.locale;
}

TEST(HourPicker, ListsTheDaysHoursFromMidnightInTheAppLanguage)
{
    test::FoundationHarness harness;
    const struct {
        const char *language;
        const char *midnight;
        const char *afternoon;
    } cases[] = {
        // ICU puts a narrow no-break space before the day period.
        {"en_US", "12:00\u202FAM", "3:00\u202FPM"},
        {"de", "00:00", "15:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        harness.defaults.setString(QStringLiteral("appLanguage"), QString::fromLatin1(c.language));
        HourPickerPresenter picker(harness.foundation.language());
        // The rows below are read by position, so their number is settled first.
        ASSERT_EQ(picker.rows().size(), 24);
        EXPECT_EQ(picker.rows().first(), QString::fromUtf8(c.midnight));
        // Rows start at midnight and go up by one hour, so the row index is the hour: row 15 is
        // 15:00, or 3 PM.
        EXPECT_EQ(picker.rows().at(15), QString::fromUtf8(c.afternoon));
        EXPECT_EQ(picker.rowValues().first(), 0);
        EXPECT_EQ(picker.rowValues().last(), 23);
    }
}

TEST(HourPicker, AnHourOutsideTheDayTicksNoRowAndPickingSetsTheHour)
{
    test::FoundationHarness harness;
    HourPickerPresenter picker(harness.foundation.language());
    // 24 is the nearest miss, as the last row is 23. It is not taken as midnight, and no row is
    // ticked.
    for (const int hour : {25, -1, 24}) {
        picker.setValue(hour);
        EXPECT_EQ(picker.currentIndex(), -1) << hour;
        EXPECT_EQ(picker.currentText(), QString()) << hour;
    }
    // Attached after the loop, so it counts only what choose() causes.
    QSignalSpy picked(&picker, &MenuPickerPresenter::picked);
    // choose() takes a row, setValue() a value; for hours the two numbers are the same.
    picker.choose(22);
    EXPECT_EQ(picker.value(), 22);
    EXPECT_EQ(picker.currentIndex(), 22);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.first().first().toInt(), 22);
    // There is no row 24, so nothing is picked and the count stays at 1.
    picker.choose(24);
    EXPECT_EQ(picked.count(), 1);
}

TEST(HourPicker, HoursAreWrittenWithoutADaySoNoZoneRepeatsOrSkipsOne)
{
    // Zones whose clocks skip or repeat an hour at 2:00 or 0:00 on some days of the year.
    test::FoundationHarness harness({{QStringLiteral("appLanguage"), QStringLiteral("en_US")}});
    for (const char *zone : {"Europe/Berlin", "America/New_York", "America/Santiago", "UTC"}) {
        SCOPED_TRACE(zone);
        // The zone is in place before the picker is built and writes its rows.
        const test::ScopedEnv timeZone("TZ", QString::fromLatin1(zone));
        HourPickerPresenter picker(harness.foundation.language());
        // Equal texts fall together in a set, so a repeated hour would leave fewer than 24.
        const QSet<QString> distinct(picker.rows().cbegin(), picker.rows().cend());
        EXPECT_EQ(distinct.size(), 24);
        EXPECT_EQ(picker.rows().at(2), QStringLiteral("2:00\u202FAM"));
    }
}

TEST(WeekdayPicker, DaysComeInTheRegionsOrderNamedInTheAppLanguage)
{
    // The region (LC_ALL en_US) starts the week on Sunday; the app speaks German.
    test::FoundationHarness harness({{QStringLiteral("appLanguage"), QStringLiteral("de")}});
    WeekdayPickerPresenter picker(harness.foundation.language());
    // The order of a German week would be 2 to 7 and then 1, so this list shows that the region
    // decides.
    EXPECT_EQ(picker.rowValues(), QList<int>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(picker.rows().first(), QStringLiteral("Sonntag"));
    // 2 is the weekday's number, not its row: Monday is in row 1 here.
    picker.setValue(2);
    EXPECT_EQ(picker.currentText(), QStringLiteral("Montag"));

    // A switch of the app language renames the rows and keeps the choice.
    QSignalSpy rowsChanged(&picker, &MenuPickerPresenter::rowsChanged);
    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en"));
    EXPECT_EQ(rowsChanged.count(), 1);
    EXPECT_EQ(picker.currentText(), QStringLiteral("Monday"));
    // The two numbers next to the range of 1 to 7.
    for (const int weekday : {0, 8}) {
        picker.setValue(weekday);
        EXPECT_EQ(picker.currentIndex(), -1) << weekday;
    }
}
