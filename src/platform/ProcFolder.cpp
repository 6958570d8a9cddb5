#include "platform/ProcFolder.h"

#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QFile>

#include <array>
#include <charconv>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace quillmoss {

namespace {

// The longest executable path the kernel reports.
constexpr std::size_t maxPathBytes = 4096;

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
    if (pid <= 0)
        return std::nullopt;
    const QByteArray link = QFile::encodeName(QStringLiteral("%1/%2/exe").arg(m_path, QString::number(pid)));
    std::array<char, maxPathBytes> buffer{};
    const ssize_t length = ::readlink(link.constData(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return std::nullopt;
    QString path = QFile::decodeName(QByteArray(buffer.data(), length));
    static const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

std::optional<char> ProcFolder::state(pid_t pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const FileDescriptor stat = FileDescriptor::open(QStringLiteral("%1/%2/stat").arg(m_path).arg(pid), O_RDONLY);
    if (!stat.isOpen())
        return std::nullopt;
    std::array<char, 1024> buffer{};
    const ssize_t length = ::read(stat.get(), buffer.data(), buffer.size());
    if (length <= 0)
        return std::nullopt;
    // "pid (name) state ...": the name may hold anything, so the state follows the last ')'.
    const QByteArray line(buffer.data(), length);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return std::nullopt;
    return line.at(close + 2);
}

} // namespace quillmoss
