#pragma once

#include "backups/DataManifest.h"

#include <QString>

#include <functional>

namespace quillmoss {

class PrivateSize;

namespace DataBackup {

// The real disk space all data snapshots of the store may take together.
inline constexpr qint64 dataBudget = 20'000'000'000;

// Moves one item to the user's Trash; true when it went.
using TrashItem = std::function<bool(const QString &path)>;

// The process's way to the Trash (the system's unless replaced), read under a lock and called
// outside it; safe from any thread.
TrashItem trashItem();
// Replaces it; tests put a Trash of their own here.
void setTrashItem(TrashItem item);
bool moveToTrash(const QString &path);

// The folder lists something besides "manifest.json" and ".DS_Store"; false when it cannot be
// listed.
bool hasContent(const QString &folder);

// Removes one snapshot folder: true when nothing is there; one holding copied data goes to the
// Trash (the answer says whether it went), one holding only its manifest is deleted.
bool removeSnapshot(const QString &folder);

// Deletes the folder when it holds nothing but ".DS_Store" files; errors are ignored.
void removeIfEmpty(const QString &folder);

// Moves a finished snapshot into an app's snapshot directory, under the name folderName gives
// its manifest, and deletes the directory's other ".data" entries; when the directory already
// holds a snapshot at least as new, deletes the given one instead. A move that fails leaves
// everything as it was.
void adoptSnapshot(const QString &folder, const Manifest &manifest, const QString &directory);

// Deletes the directory's snapshots with the manifest's fingerprint and a date not after its
// own (nothing without a fingerprint), then the directory when that left it empty.
void dropDuplicateSnapshots(const QString &directory, const Manifest &manifest);

// Trims the store's data snapshots: in each app folder of `root` (names starting with "." are
// not app folders) only the newest snapshot beside the kept versions and the newest in its
// snapshot folder stay; then, oldest first across all apps, snapshots are deleted until their
// real sizes add up to at most `budget`. Folders without a complete manifest are not touched.
void enforceBudget(const QString &root, qint64 budget, const PrivateSize &sizes);

} // namespace DataBackup

} // namespace quillmoss
