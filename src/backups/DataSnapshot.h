#pragma once

#include "backups/CopyProgress.h"
#include "backups/DataEstimate.h"
#include "backups/DataManifest.h"
#include "backups/DataOutcome.h"
#include "core/Timestamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillmoss {

class Clock;
class FileCloner;

namespace DataBackup {

// One snapshot of one app's data.
struct SnapshotRequest {
    QString bundleID;
    // The app's version: the manifest's version and the start of the folder name.
    QString label;
    SnapshotKind kind = SnapshotKind::manual;
    // The app's data folders (locationCandidates), each copied under its own last name.
    QStringList folders;
    // Where the snapshot goes; after a new one it holds no other ".data" entry.
    QString directory;
    // The manifests of the snapshots kept so far: data they already hold is not copied again.
    QList<Manifest> existing;
    // The most bytes the copy may move.
    qint64 limit = perAppLimit;
    // When it is taken; the folder name and the manifest keep its whole seconds.
    Timestamp date;
    // Whether the app is still not running. Without it the app counts as not running.
    std::function<bool()> appStillClosed;
    // (done, total) in bytes, on the calling thread: (0, total) before the copy, then at most
    // once per CopyProgress::interval of `clock`.
    CopyProgress::Report progress;
};

// Copies the app's data into a new snapshot folder, cloning files where the volume can, and
// writes its manifest last. Answers nothing without data folders, tooLarge above the limit,
// unchanged when a kept snapshot has the same fingerprint, appOpen when the app runs after the
// copy (asked before and after the manifest is written, so data copied while it ran is never
// complete on disk), failed when the folder, a copy or the manifest fails, saved otherwise.
// Every failure removes the new folder. Blocks for the whole copy; call it off the main thread,
// holding the store for writing.
Outcome takeSnapshot(const SnapshotRequest &request, const FileCloner &cloner, const Clock &clock);

} // namespace DataBackup

} // namespace quillmoss
