#pragma once

#include "backups/RestorePlaces.h"

#include <QString>
#include <QStringList>

namespace quillmoss {

class FileCloner;

namespace DataBackup {

// Finishes the restore the journal at `path` describes when every folder was in place, else
// undoes it, then removes the journal; answers the set-aside folders left in place. A journal
// that cannot be read or decoded is set aside (setAsideUnreadableJournal) and nothing else
// happens; one that fails journalProblem stays where it is, logged, and nothing is touched.
QStringList recoverFromJournal(const QString &path, const RestorePlaces &places, const FileCloner &cloner);

} // namespace DataBackup

// At launch: nothing when no journal is at `journalPath`; otherwise recoverFromJournal, and a
// bump of BackupState posted to the application's thread so the backup views read the store
// again. Blocks; call it off the main thread.
QStringList recoverInterruptedDataRestore(const QString &journalPath, const DataBackup::RestorePlaces &places,
                                          const FileCloner &cloner);

} // namespace quillmoss
