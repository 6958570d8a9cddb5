#pragma once

#include <QString>
#include <QStringList>

namespace quillmoss {

class FileCloner;
class RollbackStore;
class UserFolders;
struct ModelServices;

// Fills the model's hooks for a data restore that was cut short: reading the restore journal
// for the launch check (one that cannot be read is set aside, so restores work again, and
// counts as none), and the recovery, run on the thread pool, which logs the set-aside folders
// it left in place in one line. Everything handed in must outlive the model.
void installRestoreRecovery(ModelServices &services, const RollbackStore &store, const UserFolders &folders,
                            const FileCloner &cloner);

// The paths as the recovery's log line lists them: joined by ", ".
QString pathList(const QStringList &paths);

} // namespace quillmoss
