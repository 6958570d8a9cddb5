#include "ui/settings/PickerTexts.h"

#include "records/SkeletonDateText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace quillmoss {

QString hourText(int hour, const QLocale &locale)
{
    // Any day in a zone without clock changes stands for "a day": only the time is written.
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime moment(QDate(2001, 1, 1), QTime(hour, 0), utc);
    return formatBySkeleton(moment, u"jmm", locale, utc);
}

QList<int> weekdayOrder(int firstWeekday)
{
    QList<int> order;
    for (int i = 0; i < 7; ++i)
        order.append((firstWeekday - 1 + i) % 7 + 1);
    return order;
}

int systemFirstWeekday()
{
    // Qt counts Monday 1 to Sunday 7.
    return static_cast<int>(QLocale::system().firstDayOfWeek()) % 7 + 1;
}

QString weekdayName(int weekday, const QLocale &locale)
{
    // Qt counts Monday 1 to Sunday 7; Sunday is 1 here.
    const int qtDay = weekday == 1 ? 7 : weekday - 1;
    return locale.dayName(qtDay, QLocale::LongFormat);
}

} // namespace quillmoss
