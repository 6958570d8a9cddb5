#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

namespace quillmoss {

// The header's words on the last check: "Not checked yet" before the first scan, else "Last
// read " and when it ended: the time alone on the day of `now`, month, day and time on any
// other day, each arranged as `locale` arranges those fields. Days are counted in `zone`.
QString checkStatusText(const std::optional<QDateTime> &lastScan, const QDateTime &now, const QLocale &locale,
                        const QTimeZone &zone);

// `moment` in `zone` with the fields of an ICU date skeleton ("jmm", "MMMdjmm") in the order and
// punctuation `locale` gives them.
QString formatBySkeleton(const QDateTime &moment, QStringView skeleton, const QLocale &locale, const QTimeZone &zone);

} // namespace quillmoss
