#include "ui/backups/BackupGroupDeletion.h"

#include "backups/BackupState.h"
#include "backups/DataSnapshots.h"
#include "backups/DataUpkeep.h"
#include "backups/KeptVersionDeletion.h"
#include "backups/StagedArchive.h"
#include "backups/StoreLock.h"

#include <QFileInfo>

namespace quillmoss {

bool BackupGroupDeletion::run(const QList<BackupGroups::AppGroup> &groups, BackupState &state)
{
    const std::optional<StoreLock::WriteHold> hold = StoreLock::process().holdForWriting();
    if (!hold)
        return false;
    for (const BackupGroups::AppGroup &group : groups) {
        for (const Backup &backup : group.backups) {
            // The user was told that data kept from a version rolled back from goes to the
            // Trash; the store would delete a newer copy's data outright.
            if (backup.isForward)
                DataBackup::removeSnapshot(companionStem(backup.url) + QStringLiteral(".data"));
            deleteKeptVersion(backup);
            state.postBump();
        }
        if (!group.snapshot)
            continue;
        // The group shows only the newest snapshot; the older ones kept under the retention
        // are data backups too.
        for (const QString &folder : DataBackup::dataFolders(QFileInfo(group.snapshot->data.url).path())) {
            deleteDataSnapshot(folder);
            state.postBump();
        }
    }
    return true;
}

} // namespace quillmoss
