#include "platform/ProcessEntry.h"

#include <QList>

#include <array>
#include <charconv>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

// The longest executable path the kernel reports.
constexpr std::size_t maxPathBytes = 4096;

} // namespace

ProcessEntry::ProcessEntry(pid_t pid, FileDescriptor folder)
    : m_pid(pid)
    , m_folder(std::move(folder))
{}

std::optional<ProcessEntry> ProcessEntry::open(pid_t pid, const QString &procFolder)
{
    if (pid <= 0)
        return std::nullopt;
    FileDescriptor folder =
        FileDescriptor::open(QStringLiteral("%1/%2").arg(procFolder, QString::number(pid)), O_RDONLY | O_DIRECTORY);
    if (!folder.isOpen())
        return std::nullopt;
    return ProcessEntry(pid, std::move(folder));
}

std::optional<QByteArray> ProcessEntry::executablePath() const
{
    std::array<char, maxPathBytes> buffer{};
    const ssize_t length = ::readlinkat(m_folder.get(), "exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return std::nullopt;
    return QByteArray(buffer.data(), length);
}

std::optional<ProcessEntry::FileIdentity> ProcessEntry::executableFile() const
{
    struct stat status {};
    if (::fstatat(m_folder.get(), "exe", &status, 0) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

std::optional<QByteArray> ProcessEntry::firstArgument() const
{
    const FileDescriptor cmdline = FileDescriptor::openAt(m_folder, "cmdline", O_RDONLY);
    if (!cmdline.isOpen())
        return std::nullopt;
    std::array<char, maxPathBytes + 1> buffer{};
    const ssize_t length = ::read(cmdline.get(), buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return std::nullopt;
    const QByteArray first(buffer.data()); // up to the first NUL; the buffer ends in one
    if (first.isEmpty() || first.size() > qsizetype(maxPathBytes - 1))
        return std::nullopt;
    return first;
}

std::optional<pid_t> ProcessEntry::parent() const
{
    const QList<QByteArray> fields = statFields();
    if (fields.size() < 2)
        return std::nullopt;
    const QByteArray &field = fields.at(1);
    pid_t parent = 0;
    const auto [end, error] = std::from_chars(field.constData(), field.constData() + field.size(), parent);
    if (error != std::errc() || end != field.constData() + field.size())
        return std::nullopt;
    return parent;
}

std::optional<char> ProcessEntry::state() const
{
    const QList<QByteArray> fields = statFields();
    if (fields.isEmpty() || fields.first().isEmpty())
        return std::nullopt;
    return fields.first().front();
}

QList<QByteArray> ProcessEntry::statFields() const
{
    const FileDescriptor stat = FileDescriptor::openAt(m_folder, "stat", O_RDONLY);
    if (!stat.isOpen())
        return {};
    // One read: the line is short (the name is at most 16 bytes) and the kernel builds it whole.
    std::array<char, 1024> buffer{};
    const ssize_t length = ::read(stat.get(), buffer.data(), buffer.size());
    if (length <= 0)
        return {};
    // The line is "pid (name) state ppid ...": the name is the process's own choice and may
    // hold spaces and parentheses, so the fields are counted from the last ')'.
    const QByteArray line(buffer.data(), length);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    return line.mid(close + 1).trimmed().split(' ');
}

} // namespace quillmoss
