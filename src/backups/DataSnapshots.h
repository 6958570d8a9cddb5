#pragma once

#include "backups/DataManifest.h"
#include "core/Timestamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

class PrivateSize;

namespace DataBackup {

// A complete snapshot found in a folder.
struct Snapshot {
    QString url;
    Manifest manifest;

    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// A snapshot as the listings show it.
struct Summary {
    // The snapshot folder.
    QString url;
    // The manifest's.
    Timestamp date;
    // The sum over the manifest's locations, whatever is on disk now.
    qint64 logicalBytes = 0;
    // The space the folder takes on disk, clones counted once (realBytes).
    qint64 realBytes = 0;
    std::optional<Manifest> manifest;

    friend bool operator==(const Summary &, const Summary &) = default;
};

// "<label> <yyyyMMddTHHmmssZ in UTC>.data", with every "/" and ":" of the label made "-".
QString folderName(const QString &label, Timestamp date);

// The entries of `folder` named "<something>.data", files and folders alike, in the order the
// file system lists them; only safe names. Empty when the folder cannot be listed.
QStringList dataFolders(const QString &folder);

// The complete snapshots directly in `folder`, newest first by their manifests' dates.
QList<Snapshot> snapshots(const QString &folder);

// The summary of one snapshot folder; nothing when it holds no complete manifest.
std::optional<Summary> summary(const QString &folder, const PrivateSize &sizes);

} // namespace DataBackup

} // namespace quillmoss
