#pragma once

#include "backups/DataJournal.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss::DataBackup {

// Where a data restore may act. The one check below runs before a restore writes its journal
// and before a recovery acts on one read from disk, so an edited journal cannot steer a rename,
// a move or a trip to the Trash anywhere else.
struct RestorePlaces {
    // The user's Application Support folder: every data folder replaced lies directly in it.
    QString applicationSupport;
    // The backup store's roots: the copies put back lie in one of them, and so does the folder
    // that receives set-aside data.
    QStringList storeRoots;

    friend bool operator==(const RestorePlaces &, const RestorePlaces &) = default;
};

// Why the journal's entries may not be acted on; nothing when they may. Every path must be
// absolute and plain (no "." or ".." and no doubled "/"), with a safe last name; each data
// folder lies directly in Application Support (links resolved), holds no store root and is
// named once; each source lies inside a store root or the folder for set-aside data, which
// itself lies inside a store root. Reads the file system.
std::optional<QString> journalProblem(const Journal &journal, const RestorePlaces &places);

} // namespace quillmoss::DataBackup
