#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace quillmoss {

// The weekday of `date` as the settings number it: 1 is Sunday, 2 Monday, up to 7, Saturday.
int weekdayNumber(const QDate &date);

// Whether the weekly digest of ready updates is due at `now`: a week after the last one on any
// day; otherwise only on the chosen weekday (`summaryWeekday`, numbered as above), once that
// day, and not within six days of the last. Days are those of `zone`.
bool isWeeklySummaryDue(const QDateTime &now, const std::optional<QDateTime> &last, int summaryWeekday,
                        const QTimeZone &zone);

} // namespace quillmoss
