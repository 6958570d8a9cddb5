#include "platform/RouteTable.h"

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QList>

namespace quillmoss {

namespace {
constexpr unsigned routeUp = 0x0001;
// The table has a line per route; a busy router's is still far below this.
constexpr qsizetype maxTableBytes = 4 * 1024 * 1024;
} // namespace

bool hasDefaultRoute(QByteArrayView table)
{
    const QList<QByteArray> lines = table.toByteArray().split('\n');
    // The first line names the columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool flagsRead = false;
        const unsigned flags = fields[3].toUInt(&flagsRead, 16);
        if (flagsRead && fields[1] == "00000000" && fields[7] == "00000000" && (flags & routeUp))
            return true;
    }
    return false;
}

bool readDefaultRoute(const QString &routeFile)
{
    const std::optional<QByteArray> table = readRegularFilePrefix(routeFile, maxTableBytes);
    return table && hasDefaultRoute(*table);
}

} // namespace quillmoss
