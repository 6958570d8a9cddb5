#include "app/InstallJournalRecovery.h"

#include "backups/BundleInfo.h"
#include "core/VersionComparator.h"
#include "history/HistoryLog.h"
#include "history/HistoryStore.h"
#include "history/InstallJournal.h"
#include "records/VersionDisplay.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillmoss {

namespace {

// The version on disk when the record's app is there, the same app, and newer than before.
std::optional<QString> landedVersion(const InstallJournal::Record &record)
{
    if (!record.entry.appPath || !record.entry.appPath->isLocalFile())
        return std::nullopt;
    const QString app = record.entry.appPath->toLocalFile();
    if (readBundleIdentifier(app) != record.entry.itemID)
        return std::nullopt;
    const VersionAndBuild disk = readVersionAndBuild(app);
    if (!disk.version
        || VersionComparator::compare(*disk.version, disk.build, record.fromVersion, record.fromBuild)
               != VersionOrder::descending)
        return std::nullopt;
    return displayVersion(*disk.version, disk.build);
}

} // namespace

void recoverJournaledInstalls(HistoryStore &history)
{
    const QList<InstallJournal::Record> records = history.journal().records();
    for (const InstallJournal::Record &record : records) {
        const QUuid id = record.entry.id;
        // The history was read from its file, so an entry listed now is on disk: its record
        // has done its work, though the run that saved it ended before dropping it.
        if (history.contains(id)) {
            history.journal().remove({id});
            continue;
        }
        const std::optional<QString> landed = landedVersion(record);
        if (!landed) {
            qCInfo(lcHistory).noquote() << "The install of" << record.entry.itemID << "to" << record.entry.to
                                        << "that the last run left did not land; nothing is recorded for it";
            history.settleJournal(id);
            continue;
        }
        HistoryEntry entry = record.entry;
        entry.to = *landed;
        qCInfo(lcHistory).noquote() << "Recording the update of" << entry.itemID << "from" << entry.from << "to"
                                    << entry.to << "that landed before the last run ended";
        history.restore({entry});
        // Past the history's retention the entry is not kept, and its record must not come back.
        history.settleJournal(id);
    }
}

} // namespace quillmoss
