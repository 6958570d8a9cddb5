#include "records/RelativeDayTimeText.h"

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

using namespace Qt::StringLiterals;

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

TEST(RelativeDayTimeText, NamesTodayAndYesterdayAndAddsTheYearOnlyOutsideTheCurrentOne)
{
    const QLocale english(u"en_US"_s);
    const QLocale german(u"de_DE"_s);
    const QTimeZone utcZone = QTimeZone::utc();
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(newYork.isValid());
    const QDateTime now = utc(2026, 3, 10, 15, 0); // 11:00 in New York
    const struct Case {
        const char *name;
        QDateTime moment;
        QLocale locale;
        QTimeZone zone;
        QString text;
    } cases[] = {
        {"minutes ago", utc(2026, 3, 10, 14, 52), english, utcZone, u"today, 2:52\u202FPM"_s},
        {"the last minute of yesterday", utc(2026, 3, 9, 23, 59), english, utcZone, u"yesterday, 11:59\u202FPM"_s},
        {"two days ago", utc(2026, 3, 8, 9, 5), english, utcZone, u"Mar 8, 9:05\u202FAM"_s},
        {"the first of January", utc(2026, 1, 1, 8, 0), english, utcZone, u"Jan 1, 8:00\u202FAM"_s},
        {"the last day of last year", utc(2025, 12, 31, 18, 30), english, utcZone, u"Dec 31, 2025, 6:30\u202FPM"_s},
        {"tomorrow", utc(2026, 3, 11, 9, 0), english, utcZone, u"Mar 11, 9:00\u202FAM"_s},
        // Early today in London is yesterday evening in New York.
        {"the zone's own day", utc(2026, 3, 10, 2, 30), english, newYork, u"yesterday, 10:30\u202FPM"_s},
        {"a 24-hour locale today", utc(2026, 3, 10, 14, 7), german, utcZone, u"today, 14:07"_s},
        {"a 24-hour locale another day", utc(2026, 3, 2, 9, 5), german, utcZone, u"2. März, 09:05"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relativeDayTimeText(c.moment, now, c.locale, c.zone), c.text);
    }
}

// On New Year's Day, the evening before is yesterday even though its year is another.
TEST(RelativeDayTimeText, YesterdayWinsOverTheYearChange)
{
    const QLocale english(u"en_US"_s);
    const QDateTime now = utc(2026, 1, 1, 9, 0);
    EXPECT_EQ(relativeDayTimeText(utc(2025, 12, 31, 23, 59), now, english, QTimeZone::utc()),
              u"yesterday, 11:59\u202FPM"_s);
    EXPECT_EQ(relativeDayTimeText(utc(2025, 12, 30, 23, 59), now, english, QTimeZone::utc()),
              u"Dec 30, 2025, 11:59\u202FPM"_s);
}

// The day the clocks go back has 25 hours: its first minutes are still yesterday the morning
// after, though more than a day has passed.
TEST(RelativeDayTimeText, YesterdayIsTheCalendarDayBeforeAcrossAClockChange)
{
    const QLocale english(u"en_US"_s);
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(newYork.isValid());
    const QDateTime now = utc(2026, 11, 2, 5, 30);     // 00:30 on 2 November in New York
    const QDateTime earlyOn = utc(2026, 11, 1, 4, 10); // 00:10 on 1 November, before the change
    EXPECT_EQ(relativeDayTimeText(earlyOn, now, english, newYork), u"yesterday, 12:10\u202FAM"_s);
    EXPECT_EQ(relativeDayTimeText(utc(2026, 11, 1, 3, 50), now, english, newYork), u"Oct 31, 11:50\u202FPM"_s);
}

} // namespace
} // namespace quillmoss
