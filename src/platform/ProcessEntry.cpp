#include "platform/ProcessEntry.h"

#include <QByteArrayView>
#include <QList>

#include <array>
#include <cerrno>
#include <charconv>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillmoss {

namespace {

// The longest executable path the kernel reports.
constexpr std::size_t maxPathBytes = 4096;
// Far more than the kernel lets a process start with, or than a program maps.
constexpr qsizetype maxListBytes = qsizetype(16) << 20;

template <typename Number>
std::optional<Number> number(QByteArrayView text, int base = 10)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.isEmpty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "major:minor" in hexadecimal, as the mappings list names a device.
std::optional<dev_t> device(QByteArrayView text)
{
    const qsizetype colon = text.indexOf(':');
    const auto major = colon > 0 ? number<unsigned>(text.first(colon), 16) : std::nullopt;
    const auto minor = colon > 0 ? number<unsigned>(text.sliced(colon + 1), 16) : std::nullopt;
    if (!major || !minor)
        return std::nullopt;
    return makedev(*major, *minor);
}

// One line of the mappings list: "start-end perms offset device inode   path". Nothing for a
// line that runs no code or that no file backs; a path, when there is one, is the rest of the
// line, spaces and all.
std::optional<ProcessEntry::MappedFile> executableMapping(QByteArrayView line, bool &readable)
{
    QList<QByteArrayView> fields;
    qsizetype at = 0;
    while (fields.size() < 5) {
        const qsizetype space = line.indexOf(' ', at);
        if (space < 0) {
            fields.append(line.sliced(at));
            at = line.size();
            break;
        }
        fields.append(line.sliced(at, space - at));
        at = space + 1;
    }
    if (fields.size() < 5 || fields.at(1).size() != 4) {
        readable = false;
        return std::nullopt;
    }
    QByteArrayView path = line.sliced(at).trimmed();
    if (fields.at(1).at(2) != 'x' || path.isEmpty() || path.startsWith('['))
        return std::nullopt;
    const std::optional<dev_t> dev = device(fields.at(3));
    const std::optional<ino_t> inode = number<ino_t>(fields.at(4));
    if (!dev || !inode) {
        readable = false;
        return std::nullopt;
    }
    return ProcessEntry::MappedFile{path.toByteArray(), {*dev, *inode}};
}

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
    return number<pid_t>(field);
}

std::optional<char> ProcessEntry::state() const
{
    const QList<QByteArray> fields = statFields();
    if (fields.isEmpty() || fields.first().isEmpty())
        return std::nullopt;
    return fields.first().front();
}

std::optional<quint64> ProcessEntry::startTime() const
{
    // The 22nd field of the line, the 20th after the name.
    const QList<QByteArray> fields = statFields();
    return fields.size() > 19 ? number<quint64>(fields.at(19)) : std::nullopt;
}

std::optional<QList<QByteArray>> ProcessEntry::environmentNames() const
{
    const std::optional<QByteArray> block = readWhole("environ", maxListBytes);
    if (!block)
        return std::nullopt;
    QList<QByteArray> names;
    for (const QByteArray &entry : block->split('\0')) {
        if (!entry.isEmpty())
            names.append(entry.left(entry.indexOf('=')));
    }
    return names;
}

std::optional<QList<ProcessEntry::MappedFile>> ProcessEntry::executableMappings() const
{
    const std::optional<QByteArray> list = readWhole("maps", maxListBytes);
    if (!list)
        return std::nullopt;
    QList<MappedFile> files;
    bool readable = true;
    for (const QByteArray &line : list->split('\n')) {
        if (line.isEmpty())
            continue;
        const std::optional<MappedFile> file = executableMapping(line, readable);
        if (!readable)
            return std::nullopt;
        if (file && !files.contains(*file))
            files.append(*file);
    }
    return files;
}

std::optional<pid_t> ProcessEntry::tracer() const
{
    const std::optional<QByteArray> status = readWhole("status", maxListBytes);
    if (!status)
        return std::nullopt;
    static const QByteArray field = QByteArrayLiteral("TracerPid:");
    for (const QByteArray &line : status->split('\n')) {
        if (line.startsWith(field))
            return number<pid_t>(line.sliced(field.size()).trimmed());
    }
    return std::nullopt;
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

std::optional<QByteArray> ProcessEntry::readWhole(const char *name, qsizetype limit) const
{
    const FileDescriptor file = FileDescriptor::openAt(m_folder, name, O_RDONLY);
    if (!file.isOpen())
        return std::nullopt;
    QByteArray bytes;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || bytes.size() + count > limit)
            return std::nullopt;
        if (count == 0)
            return bytes;
        bytes.append(buffer.data(), count);
    }
}

} // namespace quillmoss
