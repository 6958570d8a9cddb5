#include "records/RelativeDayTimeText.h"

#include "records/SkeletonDateText.h"

#include <QCoreApplication>
#include <QDate>

namespace quillmoss {

QString relativeDayTimeText(const QDateTime &moment, const QDateTime &now, const QLocale &locale, const QTimeZone &zone)
{
    const QDate day = moment.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    if (day == today)
        return QCoreApplication::translate("Quillmoss", "today, %1")
            .arg(formatBySkeleton(moment, u"jmm", locale, zone));
    if (day == today.addDays(-1))
        return QCoreApplication::translate("Quillmoss", "yesterday, %1")
            .arg(formatBySkeleton(moment, u"jmm", locale, zone));
    return formatBySkeleton(moment, day.year() == today.year() ? u"MMMdjmm" : u"yMMMdjmm", locale, zone);
}

} // namespace quillmoss
