#pragma once

#include "records/SkeletonDateText.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace quillmoss {

// The header's words on the last check: "Not checked yet" before the first scan, else "Last
// read " and when it ended: the time alone on the day of `now`, month, day and time on any
// other day, each arranged as `locale` arranges those fields. Days are counted in `zone`.
QString checkStatusText(const std::optional<QDateTime> &lastScan, const QDateTime &now, const QLocale &locale,
                        const QTimeZone &zone);

} // namespace quillmoss
