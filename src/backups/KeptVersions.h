#pragma once

#include "backups/DataListing.h"
#include "backups/DataSnapshots.h"
#include "core/Timestamp.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmoss {

class PrivateSize;

// What the listings of the store show for a date that cannot be read: before every real one.
inline constexpr Timestamp distantPast{-63'114'076'800.0};

// One kept version: an earlier app bundle zipped in its app's folder of the store, or in the
// app's "Forward" folder when a rollback set the newer version aside.
struct Backup {
    // The app folder's name.
    QString bundleID;
    // The archive's label: its name without ".zip", as "2.1 (2100)".
    QString version;
    // The archive; also the value's identity.
    QString url;
    // The archive's modification date: when it was committed or set aside.
    Timestamp date = distantPast;
    // The archive's allocated size, else its length, else 0.
    qint64 size = 0;
    bool isForward = false;
    // The complete data snapshot "<label>.data" beside the archive.
    std::optional<DataBackup::Summary> data;

    const QString &id() const { return url; }

    friend bool operator==(const Backup &, const Backup &) = default;
};

// An app's newest data-only snapshot.
struct Snapshot {
    // The app folder's name.
    QString bundleID;
    DataBackup::Summary data;

    const QString &id() const { return data.url; }

    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// The content modification date of the item itself (a link is not followed); the distant past
// when it cannot be read.
Timestamp modificationDateOrDistantPast(const QString &path);
// The same as a folder's listing read it, so the item is not looked at again.
Timestamp modificationDateOrDistantPast(const DataBackup::ListedEntry &entry);

// The archives ("<label>.zip", safe names only) directly in `folder`, in the order the file
// system lists them; empty when the folder cannot be listed. Reads the disk on every call.
QList<Backup> keptVersions(const QString &folder, const QString &bundleID, bool isForward, const PrivateSize &sizes);

// The kept versions of every app folder of the store (names starting with "." are not app
// folders), those set aside in "Forward" included, newest first; equal dates keep the order
// they were found in.
QList<Backup> allKeptVersions(const QString &root, const PrivateSize &sizes);

// Each app's newest complete data-only snapshot, newest first.
QList<Snapshot> allDataSnapshots(const QString &root, const PrivateSize &sizes);

} // namespace quillmoss
