#pragma once

#include <QList>
#include <QLocale>
#include <QString>

namespace quillmoss {

// Weekdays are numbered as the Gregorian calendar numbers them: 1 is Sunday, 7 Saturday.

// An hour of the day (0 to 23) as a clock time of that hour and minute 0, in the way `locale`
// writes hours and minutes ("12:00 AM", "00:00"). The time is written without a day, so the day a
// clock changes never gives two hours the same text.
QString hourText(int hour, const QLocale &locale);

// The seven weekday numbers, starting at `firstWeekday`.
QList<int> weekdayOrder(int firstWeekday);
// The first weekday of the system's region (`QLocale::system()`), in the numbering above.
int systemFirstWeekday();

// The full name of `weekday` (1 to 7) in `locale`'s language.
QString weekdayName(int weekday, const QLocale &locale);

} // namespace quillmoss
