#pragma once

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace quillmoss {

class PreviousVersionArchive;
class ProcessTable;
class RollbackStore;

// Clears what a killed install left behind, at start and before each install: the hidden
// copies ".quillmoss-new-<UUID>" beside apps, the install's work folders in the temporary
// folder, and the previous version staged in the backup store. Only items ours by name are
// looked at, links are never followed, and what a running process of ours still works on stays:
// a work folder or staging folder records its maker (FolderOwner), held while the process
// table shows that process running; a copy this process is making is pending (PendingItems).
// A staged copy whose maker is gone is settled: committed as a kept version when the app on
// disk is now newer than the copy (the install landed), dropped otherwise. One log line for
// each item removed or settled.
//
// The sweep starts on the main thread (the store reads the settings there, and commits run
// there); the file work runs on the thread pool. Everything handed in must outlive the object
// and its calls.
class InstallLeftovers
{
public:
    InstallLeftovers(const RollbackStore &store, PreviousVersionArchive &archive, const ProcessTable &processes);

    // `appFolders`: the folders that hold the apps the program knows; `temporaryFolder`: where
    // the installs make their work folders.
    QCoro::Task<void> sweep(QStringList appFolders, QString temporaryFolder);

private:
    const RollbackStore &m_store;
    PreviousVersionArchive &m_archive;
    const ProcessTable &m_processes;
};

} // namespace quillmoss
