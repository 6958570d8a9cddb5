#include "platform/VolumeInfo.h"

#include "platform/PlatformLog.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <utility>

namespace quillmoss {

namespace {

// Far above any real mount table; a larger one is not read whole.
constexpr qint64 maxMountinfoBytes = 16 * 1024 * 1024;

// The table writes a space, a tab, a newline and a backslash in a path as \ and three octal
// digits.
QByteArray unescaped(QByteArrayView field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            const auto octal = [](char x) { return x >= '0' && x <= '7'; };
            if (octal(a) && octal(b) && octal(d)) {
                bytes.append(char(((a - '0') << 6) | ((b - '0') << 3) | (d - '0')));
                i += 3;
                continue;
            }
        }
        bytes.append(c);
    }
    return bytes;
}

bool holds(const QString &mountPoint, const QString &path)
{
    if (mountPoint == u"/")
        return path.startsWith(u'/');
    return path == mountPoint || (path.startsWith(mountPoint) && path.at(mountPoint.size()) == u'/');
}

struct MountLine {
    QByteArray device;
    QString mountPoint;
    QString type;
};

// The well-formed lines of a mountinfo table, in order.
QList<MountLine> mountLines(QByteArrayView mountinfo)
{
    QList<MountLine> mounts;
    const QList<QByteArray> lines = mountinfo.toByteArray().split('\n');
    for (const QByteArray &line : lines) {
        // id, parent, device, root, mount point, options, optional fields ..., "-", type, ...
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 7)
            continue;
        qsizetype separator = 6;
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        if (separator + 1 >= fields.size() || fields[separator + 1].isEmpty())
            continue;
        const QString mountPoint = QFile::decodeName(unescaped(fields[4]));
        if (!mountPoint.startsWith(u'/'))
            continue;
        mounts.append({fields[2], mountPoint, QString::fromUtf8(fields[separator + 1])});
    }
    return mounts;
}

// The longest mount point holding `path` among `mounts` that pass `accept`; of two for one
// mount point the later, as it is mounted over the earlier.
template <typename Accept>
const MountLine *holdingMount(const QList<MountLine> &mounts, const QString &path, Accept accept)
{
    const MountLine *found = nullptr;
    for (const MountLine &mount : mounts) {
        if (!accept(mount) || !holds(mount.mountPoint, path))
            continue;
        if (!found || mount.mountPoint.size() >= found->mountPoint.size())
            found = &mount;
    }
    return found;
}

QByteArray readMountTable(const QString &path)
{
    QFile table(path);
    if (!table.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform).noquote() << "cannot read the mount table:" << table.errorString();
        return {};
    }
    return table.read(maxMountinfoBytes);
}

// The names the mount table gives the file systems the program tells apart, by the magic
// number statfs reports. ext2 and ext3 share ext4's number and its driver.
QString statfsTypeName(std::uint32_t magic)
{
    static constexpr std::pair<std::uint32_t, const char16_t *> names[] = {
        {0xEF53, u"ext4"},      {0x9123683E, u"btrfs"}, {0x58465342, u"xfs"},     {0xF2F52010, u"f2fs"},
        {0x2FC12FC1, u"zfs"},   {0x01021994, u"tmpfs"}, {0x794C7630, u"overlay"}, {0x4D44, u"vfat"},
        {0x2011BAB0, u"exfat"}, {0x6969, u"nfs"},       {0xFF534D42, u"cifs"},    {0xFE534D42, u"smb3"},
        {0x01021997, u"9p"},    {0x00C36400, u"ceph"},  {0x65735546, u"fuse"},    {0x9FA0, u"proc"},
    };
    for (const auto &[number, name] : names) {
        if (magic == number)
            return QString::fromUtf16(name);
    }
    return QStringLiteral("unknown");
}

// In a chroot or a container the mount table may name no mount above a path; statfs still
// knows the file system.
QString statfsType(const QString &resolved)
{
    struct statfs volume {};
    if (::statfs(QFile::encodeName(resolved).constData(), &volume) != 0) {
        qCWarning(lcPlatform).noquote() << "cannot read the file system of" << resolved << ":"
                                        << qt_error_string(errno);
        return {};
    }
    qCDebug(lcPlatform).noquote() << "no mount line holds" << resolved << "- its file system from statfs";
    // The numbers are 32 bits wide, whatever the width of the field.
    return statfsTypeName(static_cast<std::uint32_t>(volume.f_type));
}

QString volumeType(const QString &resolved, const QString &mountTable)
{
    const QByteArray table = readMountTable(mountTable);
    const QString type = table.isEmpty() ? QString() : VolumeInfo::fileSystemType(table, resolved);
    return type.isEmpty() ? statfsType(resolved) : type;
}

// The highest folder above `resolved` on `device`: where its volume is mounted, as far as this
// process can see.
QString topOfDevice(const QString &resolved, dev_t device)
{
    QString top = resolved;
    while (top != u"/") {
        const QString parent = QFileInfo(top).path();
        struct stat status {};
        if (::stat(QFile::encodeName(parent).constData(), &status) != 0 || status.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

std::int64_t bytes(fsblkcnt_t blocks, unsigned long blockSize)
{
    const auto limit = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    const unsigned long long count = blocks;
    if (blockSize != 0 && count > limit / blockSize)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(count * blockSize);
}

class SystemVolumeInfo final : public VolumeInfo
{
public:
    explicit SystemVolumeInfo(QString mountTable)
        : m_mountTable(std::move(mountTable))
    {}

    std::optional<Facts> facts(const QString &path) const override
    {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        if (resolved.isEmpty())
            return std::nullopt;
        struct statvfs volume {};
        if (::statvfs(QFile::encodeName(resolved).constData(), &volume) != 0) {
            qCWarning(lcPlatform).noquote() << "cannot read the volume of" << resolved << ":" << qt_error_string(errno);
            return std::nullopt;
        }
        const QString type = volumeType(resolved, m_mountTable);
        if (type.isEmpty())
            return std::nullopt;
        return Facts{
            .fileSystemType = type,
            .readOnly = (volume.f_flag & ST_RDONLY) != 0,
            .availableBytes = bytes(volume.f_bavail, volume.f_frsize),
            .totalBytes = bytes(volume.f_blocks, volume.f_frsize),
        };
    }

    bool isWritable(const QString &path) const override
    {
        return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    }

private:
    QString m_mountTable;
};

} // namespace

bool VolumeInfo::isNetworkFileSystem(QStringView type)
{
    static constexpr std::array<const char16_t *, 8> network{u"nfs", u"nfs4", u"cifs",       u"smb3",
                                                             u"9p",  u"ceph", u"fuse.sshfs", u"davfs"};
    for (const char16_t *name : network) {
        if (type == QStringView(name))
            return true;
    }
    return false;
}

QString VolumeInfo::fileSystemType(QByteArrayView mountinfo, const QString &path)
{
    const QList<MountLine> mounts = mountLines(mountinfo);
    const MountLine *found = holdingMount(mounts, path, [](const MountLine &) { return true; });
    return found ? found->type : QString();
}

QString VolumeInfo::mountPoint(QByteArrayView mountinfo, const QString &path, QByteArrayView device)
{
    const QList<MountLine> mounts = mountLines(mountinfo);
    const MountLine *found = nullptr;
    if (!device.isEmpty())
        found = holdingMount(mounts, path, [device](const MountLine &mount) { return mount.device == device; });
    if (!found)
        found = holdingMount(mounts, path, [](const MountLine &) { return true; });
    return found ? found->mountPoint : QString();
}

QString VolumeInfo::mountPointOf(const QString &path, const QString &mountTable)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    struct stat item {};
    if (resolved.isEmpty() || ::stat(QFile::encodeName(resolved).constData(), &item) != 0)
        return {};
    const QByteArray device = QByteArray::number(major(item.st_dev)) + ':' + QByteArray::number(minor(item.st_dev));
    const QByteArray table = readMountTable(mountTable);
    const QString found = table.isEmpty() ? QString() : mountPoint(table, resolved, device);
    return found.isEmpty() ? topOfDevice(resolved, item.st_dev) : found;
}

std::unique_ptr<VolumeInfo> VolumeInfo::system(QString mountTable)
{
    return std::make_unique<SystemVolumeInfo>(std::move(mountTable));
}

QString VolumeInfo::defaultMountTable()
{
    return QStringLiteral("/proc/self/mountinfo");
}

} // namespace quillmoss
