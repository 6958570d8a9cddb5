#include "backups/DataCopy.h"

#include "backups/CopyProgress.h"
#include "backups/DataListing.h"
#include "backups/DataLocations.h"
#include "backups/StoreFiles.h"
#include "platform/FileCloner.h"

#include <QDir>
#include <QFile>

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
    StoreFiles::removeItem(target);
    return cloner.copy(source, target);
}

Result<Measure, FileError> copyTree(const QString &source, const QString &target, QSet<QString> &skipped,
                                    CopyProgress *progress, const FileCloner &cloner)
{
    if (!QDir().mkpath(target))
        return fail(FileError{target, QStringLiteral("the folder cannot be made")});
    const std::optional<QList<ListedEntry>> entries = listFolder(source);
    if (!entries)
        return fail(FileError{source, QStringLiteral("the folder cannot be listed")});
    Measure copied;
    for (const ListedEntry &entry : *entries) {
        if (isSkippedName(entry.name)) {
            skipped.insert(entry.name);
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
            Result<Measure, FileError> inner = copyTree(from, to, skipped, progress, cloner);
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

} // namespace quillmoss::DataBackup
