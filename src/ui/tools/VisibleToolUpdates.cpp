/*
 * Narrows one manager's update rows to those whose name contains the search text, keeping their
 * order; a query that trims to nothing skips the filter and returns the whole list.
 */
#include "ui/tools/VisibleToolUpdates.h"

#include "tools/ToolCenter.h"
#include "tools/ToolText.h"

namespace quillmoss {

QList<ToolUpdate> visibleToolUpdates(const ToolCenter &center, ToolManagerID manager, const QString &query)
{
    const QList<ToolUpdate> rows = center.updates().value(manager);
    const QStringView needle = trimmedBlanks(query);
    if (needle.isEmpty())
        return rows;
    QList<ToolUpdate> matching;
    for (const ToolUpdate &row : rows) {
        if (row.name.contains(needle, Qt::CaseInsensitive))
            matching.append(row);
    }
    return matching;
}

} // namespace quillmoss
