#include "backups/StoreFiles.h"

#include "backups/StorePath.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <cerrno>
#include <sys/stat.h>

namespace quillmoss {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

QStringList StoreFiles::entryNames(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // By code units, not by the locale: the order of a move must not depend on the user's language.
    std::sort(names.begin(), names.end());
    return names;
}

QStringList StoreFiles::backupItemsToMove(const QString &root)
{
    QStringList items;
    const QStringList names = entryNames(root);
    for (const QString &name : names) {
        // Hidden entries (".staging" among them), names no store path is built from, and the
        // restore journal with the unreadable ones kept beside it stay.
        if (!StorePath::isSafeName(name) || name == StorePath::restoreJournal.name
            || name.startsWith(StorePath::unreadableJournal.name))
            continue;
        items.append(QDir(root).filePath(name));
    }
    return items;
}

qint64 StoreFiles::regularFileBytes(const QString &path)
{
    std::error_code error;
    const fs::path start = nativePath(path);
    const fs::file_status status = fs::symlink_status(start, error);
    if (error)
        return 0;
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(start, error);
        return error ? 0 : static_cast<qint64>(size);
    }
    if (!fs::is_directory(status))
        return 0;
    qint64 total = 0;
    fs::recursive_directory_iterator it(start, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || it->is_symlink(entryError))
            continue;
        const std::uintmax_t size = it->file_size(entryError);
        if (!entryError)
            total += static_cast<qint64>(size);
    }
    return total;
}

bool StoreFiles::somethingAt(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 || errno != ENOENT;
}

} // namespace quillmoss
