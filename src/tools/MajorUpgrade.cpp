#include "tools/MajorUpgrade.h"

#include "tools/LeadingVersionNumber.h"

#include <QDate>

namespace quillmoss {

bool isMajorUpgrade(QStringView installed, QStringView latest, int year)
{
    const std::optional<qint64> from = leadingVersionNumber(installed);
    const std::optional<qint64> to = leadingVersionNumber(latest);
    if (!from || !to)
        return false;
    if (*to >= 1000 || *from >= 50)
        return false;
    const qint64 yearDigits = year % 100;
    if (*to == *from + 1 && *to >= yearDigits - 1 && *to <= yearDigits + 1)
        return false;
    return *from < *to;
}

int currentCalendarYear()
{
    return QDate::currentDate().year();
}

} // namespace quillmoss
