#pragma once

#include "backups/KeptVersions.h"

#include <QString>

namespace quillmoss {

// Deleting what the store keeps, one item at a time. Every removal ignores its failure and the
// steps after it still run; none of them bumps BackupState, which is the caller's to do.

// Removes the archive (only `backup.url` is read), its settings and its data beside it, then
// the folders that emptied: "Forward" and the app folder above it, or the app folder.
void deleteKeptVersion(const Backup &backup);

// The archive's "<label>.data": deleted in "Forward", where it is the newer data a rollback set
// aside; elsewhere one holding copied data goes to the Trash and an empty one is deleted.
void disposeArchiveData(const QString &archive);

// Deletes a data-only snapshot folder, then its "Snapshot" folder and app folder when they
// emptied.
void deleteDataSnapshot(const QString &folder);

// Removes the folder when every name in it starts with "." (an app folder left with only its
// sidecars goes with them); nothing when it cannot be listed or is a link.
void removeFolderIfNoVisibleItems(const QString &folder);

} // namespace quillmoss
