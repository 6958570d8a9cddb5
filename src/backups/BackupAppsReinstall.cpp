/*
 * Reinstalls a kept app by unpacking it in a work folder, checking its identifier there and
 * renaming it into place as the last step, so the destination never shows a half unpacked app. The
 * outer function owns the work folder, which lets the inner one return at any failure without
 * cleaning up.
 */
#include "backups/ArchivedApp.h"
#include "backups/BackupApps.h"
#include "backups/BackupsLog.h"
#include "backups/WorkFolder.h"
#include "core/FileTree.h"
#include "platform/AtomicRename.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace quillmoss {

namespace {

Result<QString, RestoreError> installFrom(const QString &work, const QString &archive, const QString &bundleID,
                                          const QString &destination, const Archiver &archiver)
{
    Result<QString, RestoreError> app = unpackArchivedApp(archive, work, archiver);
    if (!app)
        return app;
    if (!hasBundleIdentifier(*app, bundleID))
        return fail(RestoreError::of(RestoreError::Case::fileNoSuchFile));
    // The installed name is that of the bundle found in the archive, not that of the archive or
    // the sidecar.
    const QString target = QDir(destination).filePath(QFileInfo(*app).fileName());
    // Never over an app that is there, however it got there since anyone looked.
    if (AtomicRename::withoutReplacing(*app, target) != 0) {
        // `errno` has to be read straight after the failed rename, before another call can
        // overwrite it.
        if (errno == EEXIST)
            return fail(RestoreError::of(RestoreError::Case::fileWriteFileExists));
        return fail(RestoreError::fileOperation(SystemError::posix(errno, target)));
    }
    return target;
}

} // namespace

Result<QString, RestoreError> BackupApps::restoreKeptApp(const QString &archive, const QString &bundleID,
                                                         const QString &destination, const Archiver &archiver)
{
    // Made on the destination's volume because a rename cannot cross volumes.
    const Result<QString, SystemError> work = makeWorkFolder(QStringLiteral("quillmoss-ri-"), destination);
    if (!work)
        return fail(RestoreError::fileOperation(work.error()));
    Result<QString, RestoreError> installed = installFrom(*work, archive, bundleID, destination, archiver);
    // Runs before the result is looked at, so failures are cleaned up too. After a success the app
    // has already been moved out and only leftovers go.
    FileTree::removeItem(*work);
    if (!installed)
        qCWarning(lcRollback).noquote() << "cannot reinstall" << bundleID << "from" << archive << ":"
                                        << installed.error().message();
    return installed;
}

} // namespace quillmoss
