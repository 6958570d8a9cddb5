#pragma once

#include "backups/CopyProgress.h"
#include "backups/DataJournal.h"
#include "backups/DataRestorePairs.h"
#include "backups/RestorePlaces.h"
#include "core/FileError.h"
#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace quillmoss {

class Clock;
class FileCloner;

namespace DataBackup {

// Why a restore did not start. Nothing was changed, and no journal written.
enum class RestoreError {
    // The copy to restore from is not there.
    missingSource,
    // A data folder's set-aside name is taken.
    asideInTheWay,
    // A name is not safe, a data folder does not lie directly in Application Support, or a
    // copy lies outside the store.
    unexpectedPath,
    // A journal is there: another restore runs, or an interrupted one waits for recovery.
    restoreInProgress,
};

// A refusal, or the file system's error that stopped the swap (which was undone at once).
using RestoreFailure = std::variant<RestoreError, FileError>;

struct RestoreRequest {
    QList<RestorePair> pairs;
    // The sources are moved into place instead of copied (the undo of a rollback).
    bool moving = false;
    // Where the journal goes (restoreJournalURL).
    QString journal;
    // Where the set-aside folders go once every folder is in place; the Trash without one.
    std::optional<QString> asides;
    RestorePlaces places;
    QString bundleID;
    // (done, total) in bytes while copying, on the calling thread: (0, total) first, then at
    // most once per CopyProgress::interval. Never called while moving.
    CopyProgress::Report progress;
    // Called after each folder is in place (swapping, how many are) and once the finished
    // journal is written (swapped, all of them): the points where a crash leaves a journal for
    // recovery to find. Tests end the process here.
    std::function<void(Journal::Phase phase, qsizetype inPlace)> checkpoint;
};

// Puts the sources in place of the data folders. Every refusal comes before the journal is
// claimed; then each data folder is renamed aside and the source copied (or moved) into its
// place, and once all are in place the set-aside folders go to `asides` or the Trash. A failure
// while swapping is undone before it is answered. Answers the set-aside folders that could be
// neither moved nor trashed. Blocks for the whole copy; call it off the main thread.
Result<QStringList, RestoreFailure> restore(const RestoreRequest &request, const FileCloner &cloner,
                                            const Clock &clock);

// Moves each set-aside folder of the journal to its folder for set-aside data, else to the
// Trash; answers those that stayed in place. Nothing is deleted.
QStringList finishRestore(const Journal &journal, const FileCloner &cloner);

// Undoes the journal's swaps, last entry first: a restored copy goes to the Trash (a moved
// folder back to its source) and the set-aside folder is renamed back; untouched entries stay
// as they are. Answers the set-aside folders still left at their aside names.
QStringList reverseRestore(const Journal &journal, const FileCloner &cloner);

} // namespace DataBackup

} // namespace quillmoss
