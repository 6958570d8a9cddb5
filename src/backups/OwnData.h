#pragma once

#include "backups/DataManifest.h"

#include <QString>

#include <optional>

namespace quillmoss::DataBackup {

// The app a restore puts data back for, and where that app's data lives.
struct DataOwner {
    QString bundleID;
    // The app's bundle; its file name may name its second data folder.
    QString appPath;
    // The user's Application Support folder.
    QString applicationSupport;
};

// Why the data that `manifest` of the snapshot folder `snapshot` names may not be put back for
// `owner`; nothing when it may. It may only when the manifest is of that app and every folder
// it names is the app's own: one of its own names, lying directly in Application Support, and,
// like its copy in the snapshot, a real folder of this user's wherever something is there
// already. Every route that puts data back asks this first: a manifest is outside data, and
// one naming another app's folder, or a folder someone else owns, would have a restore replace
// what is not the app's. Reads the file system.
std::optional<QString> notOwnDataReason(const Manifest &manifest, const QString &snapshot, const DataOwner &owner);

} // namespace quillmoss::DataBackup
