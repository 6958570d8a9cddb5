/*
 * Turns the time of the last scan into one translated line, with the date left out when it adds
 * nothing.
 */
#include "model/CheckStatusText.h"

#include "records/SkeletonDateText.h"

#include <QCoreApplication>

namespace quillmoss {

QString checkStatusText(const std::optional<QDateTime> &lastScan, const QDateTime &now, const QLocale &locale,
                        const QTimeZone &zone)
{
    if (!lastScan)
        return QCoreApplication::translate("Quillmoss", "Not checked yet");
    // Both times move to the zone before their dates are compared: 23:50 and 00:10 fall on
    // different days, though twenty minutes apart.
    const bool today = lastScan->toTimeZone(zone).date() == now.toTimeZone(zone).date();
    const QString when = formatBySkeleton(*lastScan, today ? u"jmm" : u"MMMdjmm", locale, zone);
    return QCoreApplication::translate("Quillmoss", "Last read %1").arg(when);
}

} // namespace quillmoss
