#pragma once

#include "backups/BackupState.h"
#include "ui/backups/BackupGroups.h"

#include <QList>

namespace quillmoss {

// Removes everything the store keeps of some apps: each kept version with its settings and
// data, and every data snapshot in the app's snapshot folder, older ones included. Blocking
// file work for the thread pool; each removed item raises `state`'s revision.
class BackupGroupDeletion
{
public:
    // False, with nothing removed, while the store is being moved.
    static bool run(const QList<BackupGroups::AppGroup> &groups, BackupState &state);
};

} // namespace quillmoss
