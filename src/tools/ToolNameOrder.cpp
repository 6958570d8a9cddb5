#include "tools/ToolNameOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace quillmoss {

void sortByName(QList<ToolUpdate> &rows)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const ToolUpdate &a, const ToolUpdate &b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

} // namespace quillmoss
