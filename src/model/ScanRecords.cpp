#include "model/ScanRecords.h"

namespace quillmoss {

QMap<QString, AppRecord> recordsByBundleID(const QList<AppRecord> &records)
{
    QMap<QString, AppRecord> table;
    for (const AppRecord &record : records) {
        if (!table.contains(record.id()))
            table.insert(record.id(), record);
    }
    return table;
}

AppRecord carryOverFailedCheck(const AppRecord &fresh, const QMap<QString, AppRecord> &previousByID)
{
    if (!fresh.checkFailed.value_or(false) || fresh.update)
        return fresh;
    const auto previous = previousByID.constFind(fresh.id());
    if (previous == previousByID.constEnd() || !previous->update)
        return fresh;
    if (previous->app.shortVersion != fresh.app.shortVersion || previous->app.buildVersion != fresh.app.buildVersion)
        return fresh;

    AppRecord carried;
    carried.app = fresh.app;
    carried.update = previous->update;
    carried.checkFailed = true;
    carried.blocked = previous->blocked;
    carried.needsRosetta = fresh.needsRosetta ? fresh.needsRosetta : previous->needsRosetta;
    carried.retirement = fresh.retirement ? fresh.retirement : previous->retirement;
    carried.matchedByReceipt = fresh.matchedByReceipt ? fresh.matchedByReceipt : previous->matchedByReceipt;
    return carried;
}

bool offersUpdate(const AppRecord &record)
{
    return record.update && !record.app.isSetappManaged();
}

PendingCount countPending(const QList<AppRecord> &records)
{
    PendingCount count;
    for (const AppRecord &record : records) {
        if (!offersUpdate(record))
            continue;
        ++count.behind;
        if (record.update->isSecurityFix)
            ++count.securityFixes;
        count.downloadBytes += record.update->downloadSize.value_or(0);
    }
    return count;
}

} // namespace quillmoss
