/*
 * Reads an item's inode number and modification time into a map that can be compared before and
 * after an install.
 */
#include "installer/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace quillmoss::FileStamp {

Stamp of(const QString &path)
{
    struct stat status = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // Whole seconds are scaled before the fraction is added: 2 s and 5 ns give 2000000005.
    const qint64 modified = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return {
        {QStringLiteral("NSFileSystemFileNumber"), QVariant::fromValue(qulonglong(status.st_ino))},
        {QStringLiteral("NSFileModificationDate"), QVariant::fromValue(modified)},
    };
}

} // namespace quillmoss::FileStamp
