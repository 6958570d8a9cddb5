#include "backups/DataCopy.h"

#include "backups/BackupsLog.h"
#include "backups/CopyProgress.h"
#include "backups/DataListing.h"
#include "backups/DataLocations.h"
#include "backups/StoreFiles.h"
#include "core/FileTree.h"
#include "platform/AtomicRename.h"
#include "platform/FileCloner.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quillmoss::DataBackup {

namespace {

namespace fs = std::filesystem;

fs::path nativePath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// A link made anew with the same target text, whether or not that target exists.
Result<void, FileError> copyLink(const QString &source, const QString &target)
{
    std::error_code error;
    const fs::path text = fs::read_symlink(nativePath(source), error);
    if (error)
        return fail(FileError{source, QString::fromStdString(error.message())});
    fs::create_symlink(text, nativePath(target), error);
    if (error)
        return fail(FileError{target, QString::fromStdString(error.message())});
    return {};
}

} // namespace

Result<void, FileError> cloneOrCopyFile(const QString &source, const QString &target, const FileCloner &cloner)
{
    if (cloner.clone(source, target))
        return {};
    // A failed call leaves nothing at the target, so anything there was there before. It is
    // looked for only once the copy fails: a data copy makes tens of thousands of files into
    // new folders, where nothing ever is.
    Result<void, FileError> copied = cloner.copy(source, target);
    if (copied || !StoreFiles::somethingAt(target))
        return copied;
    FileTree::removeItem(target);
    return cloner.copy(source, target);
}

namespace {

// The copy of a folder's contents; with `skipped` the skipped names stay behind and are noted
// there, without it everything is copied.
Result<Measure, FileError> copyContents(const QString &source, const QString &target, QSet<QString> *skipped,
                                        CopyProgress *progress, const FileCloner &cloner)
{
    if (!QDir().mkpath(target))
        return fail(FileError{target, QStringLiteral("the folder cannot be made")});
    const std::optional<QList<ListedEntry>> entries = listFolder(source);
    if (!entries)
        return fail(FileError{source, QStringLiteral("the folder cannot be listed")});
    Measure copied;
    for (const ListedEntry &entry : *entries) {
        if (skipped && isSkippedName(entry.name)) {
            skipped->insert(entry.name);
            continue;
        }
        const QString from = childPath(source, entry.name);
        const QString to = childPath(target, entry.name);
        if (!entry.readable)
            return fail(FileError{from, QStringLiteral("the entry cannot be read")});
        switch (entry.kind) {
        case ListedEntry::Kind::link:
            if (auto linked = copyLink(from, to); !linked)
                return fail(linked.error());
            break;
        case ListedEntry::Kind::directory: {
            Result<Measure, FileError> inner = copyContents(from, to, skipped, progress, cloner);
            if (!inner)
                return fail(inner.error());
            copied.bytes += inner->bytes;
            copied.files += inner->files;
            break;
        }
        case ListedEntry::Kind::regular:
            if (auto file = cloneOrCopyFile(from, to, cloner); !file)
                return fail(file.error());
            if (progress)
                progress->fileCopied(entry.size);
            copied.bytes += entry.size;
            copied.files += 1;
            break;
        case ListedEntry::Kind::other:
            break;
        }
    }
    return copied;
}

Result<void, FileError> copyWhole(const QString &from, const QString &to, const FileCloner &cloner)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(nativePath(from), error);
    if (error)
        return fail(FileError{from, QString::fromStdString(error.message())});
    if (fs::is_symlink(status))
        return copyLink(from, to);
    if (fs::is_regular_file(status))
        return cloneOrCopyFile(from, to, cloner);
    if (!fs::is_directory(status))
        return fail(FileError{from, QStringLiteral("neither a file, a link nor a folder")});
    if (auto copied = copyContents(from, to, nullptr, nullptr, cloner); !copied)
        return fail(copied.error());
    return {};
}

} // namespace

Result<Measure, FileError> copyTree(const QString &source, const QString &target, QSet<QString> &skipped,
                                    CopyProgress *progress, const FileCloner &cloner)
{
    return copyContents(source, target, &skipped, progress, cloner);
}

Result<void, FileError> moveItem(const QString &from, const QString &to, const FileCloner &cloner)
{
    if (AtomicRename::withoutReplacing(from, to) == 0)
        return {};
    const int error = errno;
    if (error != EXDEV)
        return fail(FileError{from, QString::fromLocal8Bit(std::strerror(error))});
    std::error_code taken;
    if (fs::exists(fs::symlink_status(nativePath(to), taken)))
        return fail(FileError{to, QStringLiteral("something is there already")});
    if (auto copied = copyWhole(from, to, cloner); !copied) {
        FileTree::removeItem(to);
        return copied;
    }
    // The copy is whole: what cannot be removed of the original is only a second copy.
    if (!FileTree::removeItem(from))
        qCWarning(lcRollback).noquote() << "moved" << from << "to" << to << "but could not remove all of it";
    return {};
}

} // namespace quillmoss::DataBackup
