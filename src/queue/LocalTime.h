#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace quillmoss {

// Wall-clock times of a zone, as a calendar forms them on days when the clocks change: a time
// the clocks skip becomes the first moment after the skip, and a time they repeat is its first
// occurrence.
namespace LocalTime {

// `time` on `date` in `zone`; none when that day has no such moment at all.
std::optional<QDateTime> firstAt(QDate date, QTime time, const QTimeZone &zone);

// The first moment after `after` whose wall-clock time in `zone` is `time`.
std::optional<QDateTime> nextAt(const QDateTime &after, QTime time, const QTimeZone &zone);

} // namespace LocalTime

} // namespace quillmoss
