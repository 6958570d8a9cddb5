#pragma once

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

// What the install routes ask of the backup store to keep the previous version of an app and
// to put it back. The store implements it; the routes only call it.
class KeptVersions
{
public:
    virtual ~KeptVersions() = default;

    // Stages an archive of the installed app in the store and answers where it is, or nothing
    // when no copy was made (the store judged it too large, too little room, a failed copy).
    // `pendingBytes`: what the update is about to take on the same volume. Main thread; the
    // slow copy runs off it.
    virtual QCoro::Task<std::optional<QUrl>> archivePreviousVersion(QUrl app, QString bundleIdentifier,
                                                                    qint64 pendingBytes) = 0;
    // Takes a snapshot of the app's data before the update and attaches it to the staged
    // archive, when data backups cover the app. Never fails.
    virtual QCoro::Task<void> snapshotDataBeforeUpdate(std::optional<QUrl> archive, QUrl app,
                                                       QString bundleIdentifier) = 0;
    // Files the staged archive as a kept version of the app once the update succeeded. Does
    // nothing without an archive; never fails. Main thread.
    virtual QCoro::Task<void> commitArchivedVersion(std::optional<QUrl> archive, QString bundleIdentifier) = 0;
    // Deletes the folder holding the file (a staged archive's staging folder); never fails.
    virtual void removeContainingFolder(const std::optional<QUrl> &file) = 0;
    // Puts the app kept in `archive` back at `app`, when the kept app is `bundleIdentifier`'s.
    // Main thread. False when that failed.
    virtual QCoro::Task<bool> restoreAppFromArchive(QUrl archive, QUrl app, QString bundleIdentifier) = 0;
};

} // namespace quillmoss
