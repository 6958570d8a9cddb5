#include "checker/UpdateChecker.h"

#include "checker/CheckerLog.h"

#include <QFile>

#include <filesystem>
#include <limits>
#include <system_error>

#include <sys/stat.h>

namespace quillmoss {

namespace {

bool isHidden(const std::filesystem::path &path)
{
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

// What the file takes on disk, not its length: sparse and compressed files count as stored.
qint64 allocatedBytes(const std::filesystem::path &path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<qint64>(info.st_blocks) * 512;
}

} // namespace

std::optional<qint64> measureSizeOnDisk(const QUrl &folder)
{
    if (!folder.isLocalFile())
        return std::nullopt;
    const std::filesystem::path root(QFile::encodeName(folder.toLocalFile()).toStdString());
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
    if (error) {
        qCWarning(lcUpdater).noquote() << "could not measure" << folder.toLocalFile() << ":"
                                       << QString::fromStdString(error.message());
        return std::nullopt;
    }

    qint64 total = 0;
    for (const std::filesystem::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            // What was counted so far stands as the size.
            qCWarning(lcUpdater).noquote()
                << "stopped measuring" << folder.toLocalFile() << ":" << QString::fromStdString(error.message());
            break;
        }
        if (isHidden(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        const qint64 bytes = allocatedBytes(it->path());
        total = bytes > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max() : total + bytes;
    }
    if (total < 1)
        return std::nullopt;
    return total;
}

} // namespace quillmoss
