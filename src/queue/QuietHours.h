#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace quillmoss {

// The window of the night in which automatic installs that are not security fixes may run:
// from `start` (inclusive) to `end` (exclusive), whole hours of the day, across midnight when
// start > end. Off, or an empty window (start = end), restricts nothing.
struct QuietHours {
    bool enabled = false;
    int start = 23;
    int end = 7;

    bool allows(const QDateTime &at, const QTimeZone &zone) const;
    // The next beginning of the window after `after`; none when the window restricts nothing
    // or the zone has no such time in the next days.
    std::optional<QDateTime> nextStart(const QDateTime &after, const QTimeZone &zone) const;
};

} // namespace quillmoss
