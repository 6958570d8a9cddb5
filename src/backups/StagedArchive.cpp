#include "backups/StagedArchive.h"

#include "backups/BackupsLog.h"
#include "backups/StoreFiles.h"
#include "core/FileTree.h"
#include "platform/AtomicRename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace quillmoss {

QString companionStem(const QString &archive)
{
    const QFileInfo info(archive);
    return info.path() + u'/' + info.completeBaseName();
}

bool replaceItem(const QString &from, const QString &to)
{
    int error = AtomicRename::withoutReplacing(from, to);
    if (error == 0)
        return true;
    if (error == EEXIST) {
        error = AtomicRename::exchange(from, to);
        if (error == 0) {
            // The old item now stands where the new one was.
            FileTree::removeItem(from);
            return true;
        }
    }
    // A file system without the exchange still replaces a file, or an empty folder, in one step.
    if (error == EINVAL && ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    qCWarning(lcRollback).noquote() << "cannot move" << from << "to" << to << ":" << std::strerror(errno);
    return false;
}

bool setModificationDate(const QString &path, const QDateTime &date)
{
    const qint64 milliseconds = date.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(milliseconds / 1000);
    times[1].tv_nsec = long(milliseconds % 1000) * 1'000'000;
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1'000'000'000;
    }
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

void moveArchiveCompanions(const QString &stagedArchive, const QString &destination, const QDateTime &now)
{
    const QString from = companionStem(stagedArchive);
    const QString to = companionStem(destination);
    for (const char16_t *suffix : {u".settings", u".data"}) {
        const QString staged = from + QString::fromUtf16(suffix);
        const QString kept = to + QString::fromUtf16(suffix);
        if (StoreFiles::somethingAt(staged) && replaceItem(staged, kept))
            setModificationDate(kept, now);
    }
}

void removeContainingFolder(const std::optional<QString> &url)
{
    // Only a folder named by an absolute path, and never the root of the file system.
    if (!url || !QDir::isAbsolutePath(*url))
        return;
    const QString folder = QFileInfo(QDir::cleanPath(*url)).path();
    if (folder != u"/")
        FileTree::removeItem(folder);
}

} // namespace quillmoss
