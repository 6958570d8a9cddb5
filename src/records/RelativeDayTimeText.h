#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace quillmoss {

// The date text of backup, rollback and history rows, written to stand inside a sentence:
// "today, " or "yesterday, " and the time when the calendar of `zone` puts `moment` on the day
// of `now` or the day before; otherwise the abbreviated month, the day and the time, with the
// year when it is not the year of `now`. Fields are arranged as `locale` arranges them, its hour
// cycle deciding on an AM/PM marker; the day words are in the app language.
QString relativeDayTimeText(const QDateTime &moment, const QDateTime &now, const QLocale &locale,
                            const QTimeZone &zone);

} // namespace quillmoss
