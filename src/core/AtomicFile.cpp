#include "core/AtomicFile.h"

#include "core/FileDescriptor.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace quillmoss {

namespace {

// The rename is durable only once the folder's entry reaches the disk too. A folder that
// cannot be synced (some file systems refuse) does not make the write fail: the file itself is
// complete and in place.
void syncFolder(const QString &folder)
{
    const FileDescriptor fd = FileDescriptor::open(folder, O_RDONLY | O_DIRECTORY);
    if (fd.isOpen())
        ::fsync(fd.get());
}

} // namespace

Result<void, FileError> AtomicFile::write(const QString &path, const QByteArray &bytes, Folder folder,
                                          std::optional<QFileDevice::Permissions> permissions)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (folder == Folder::Create && !QDir().mkpath(parent))
        return fail(FileError{path, QStringLiteral("The folder %1 could not be created.").arg(parent)});

    // QSaveFile writes to a fresh temporary beside the target, syncs it and renames it over
    // the target on commit; it discards the temporary on any failure. It must never fall back
    // to writing the target in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(FileError{path, file.errorString()});
    if (permissions && !file.setPermissions(*permissions)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(FileError{path, reason});
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(FileError{path, reason});
    }
    if (!file.commit())
        return fail(FileError{path, file.errorString()});
    syncFolder(parent);
    return {};
}

} // namespace quillmoss
