#include "platform/ProcFolder.h"

#include "core/FileDescriptor.h"
#include "platform/ProcessEntry.h"

#include <QByteArray>
#include <QFile>

#include <charconv>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>

namespace quillmoss {

namespace {

std::optional<pid_t> processID(const char *name)
{
    const std::string_view text(name);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

} // namespace

ProcFolder::ProcFolder(QString path)
    : m_path(std::move(path))
{}

std::optional<QList<pid_t>> ProcFolder::processIDs() const
{
    FileDescriptor folder = FileDescriptor::open(m_path, O_RDONLY | O_DIRECTORY);
    if (!folder.isOpen())
        return std::nullopt;
    // The stream takes the descriptor over and closes it.
    DIR *stream = ::fdopendir(folder.release());
    if (!stream)
        return std::nullopt;
    QList<pid_t> ids;
    while (const dirent *entry = ::readdir(stream)) {
        if (const std::optional<pid_t> pid = processID(entry->d_name))
            ids.append(*pid);
    }
    ::closedir(stream);
    return ids;
}

std::optional<QString> ProcFolder::executable(pid_t pid) const
{
    const std::optional<ProcessEntry> entry = ProcessEntry::open(pid, m_path);
    const std::optional<QByteArray> link = entry ? entry->executablePath() : std::nullopt;
    if (!link)
        return std::nullopt;
    QString path = QFile::decodeName(*link);
    static const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

std::optional<char> ProcFolder::state(pid_t pid) const
{
    const std::optional<ProcessEntry> entry = ProcessEntry::open(pid, m_path);
    return entry ? entry->state() : std::nullopt;
}

} // namespace quillmoss
