/*
 * Decides whether the folders a snapshot's manifest names may be replaced by a restore. The bundle
 * ID is compared first, then each location passes from checks on its text to checks on the disk.
 * The first problem found ends the run, and its text is the answer.
 */
#include "backups/OwnData.h"

#include "backups/DataLocations.h"
#include "backups/FolderRelation.h"
#include "backups/StorePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss::DataBackup {

namespace {

// Why what is at `path` is not a folder of this user's; nothing when it is, or when nothing is
// there. Looked at without following a link: a link would steer the restore elsewhere.
std::optional<QString> notUsersFolder(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        // Only a missing item counts as free to use. Any other error, such as a refused
        // permission, leaves the item unknown and so blocks the restore.
        if (errno == ENOENT)
            return std::nullopt;
        return QStringLiteral("%1 cannot be looked at").arg(path);
    }
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a link").arg(path);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is no folder").arg(path);
    if (status.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    return std::nullopt;
}

std::optional<QString> locationProblem(const Location &location, const QString &snapshot, const DataOwner &owner)
{
    const QString &path = location.path;
    // A path must already be in its cleaned form: "/a/b/../c" cleans to "/a/c", differs and is
    // refused. A NUL would cut the path short in the C call to lstat.
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || path.contains(QChar(0)))
        return QStringLiteral("%1 is no plain absolute path").arg(path);
    if (!isOwnDataFolder(path, owner.bundleID, owner.appPath))
        return QStringLiteral("%1 is no data folder of %2").arg(path, owner.bundleID);
    // Compares the parent folder, so a path one level deeper, as "<support>/x/y", is refused.
    if (folderRelation(QFileInfo(path).path(), owner.applicationSupport) != FolderRelation::same)
        return QStringLiteral("%1 does not lie directly in %2").arg(path, owner.applicationSupport);
    if (std::optional<QString> problem = notUsersFolder(path))
        return problem;
    // The folder name comes from the manifest as well, so it is checked before it becomes part of
    // a path.
    const std::optional<QString> copy = StorePath::of(snapshot, {location.folder});
    if (!copy)
        return QStringLiteral("the copy of %1 has no safe name").arg(path);
    return notUsersFolder(*copy);
}

} // namespace

std::optional<QString> notOwnDataReason(const Manifest &manifest, const QString &snapshot, const DataOwner &owner)
{
    if (owner.bundleID.isEmpty() || manifest.bundleID != owner.bundleID)
        return QStringLiteral("the snapshot is of %1, not of %2").arg(manifest.bundleID, owner.bundleID);
    for (const Location &location : manifest.locations) {
        if (std::optional<QString> problem = locationProblem(location, snapshot, owner))
            return problem;
    }
    return std::nullopt;
}

} // namespace quillmoss::DataBackup
