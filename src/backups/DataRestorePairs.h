#pragma once

#include "backups/DataManifest.h"
#include "backups/OwnData.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmoss::DataBackup {

// One data folder a restore replaces, and what it puts there.
struct RestorePair {
    // The app's data folder.
    QString folder;
    // The copy in a snapshot, or a folder to move back.
    QString source;

    friend bool operator==(const RestorePair &, const RestorePair &) = default;
};

// For each location of the manifest, in order, whose copy has a safe name: (the location's
// path, the snapshot folder / its copy's name).
QList<RestorePair> restorePairs(const Manifest &manifest, const QString &snapshot);

// The pairs of a snapshot folder named "<something>.data" with a safe name that lies directly
// in `expectedFolder` (links resolved on both sides) and holds a complete manifest of data that
// is `owner`'s own (notOwnDataReason); nothing unless all of that holds and at least one pair
// results. Data that is not the app's own is refused with its reason in the log.
std::optional<QList<RestorePair>> restorePairsForSnapshot(const QString &snapshot, const QString &expectedFolder,
                                                          const DataOwner &owner);

} // namespace quillmoss::DataBackup
