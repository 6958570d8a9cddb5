#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>

namespace quillmoss {

// What the system says of the volume that holds a folder: its file system, whether it is
// mounted read-only, and its room. Calls may come from any thread.
class VolumeInfo
{
public:
    struct Facts {
        // As the mount table names it: "ext4", "nfs4", "fuse.sshfs".
        QString fileSystemType;
        bool readOnly = false;
        // Bytes a process without special rights may still write, and the volume's size.
        std::int64_t availableBytes = 0;
        std::int64_t totalBytes = 0;

        friend bool operator==(const Facts &, const Facts &) = default;
    };

    virtual ~VolumeInfo() = default;

    // Nothing when the volume cannot be asked: nothing at `path`, or the system did not answer.
    virtual std::optional<Facts> facts(const QString &path) const = 0;
    // Whether this process may write into `path`, by the system's own access check.
    virtual bool isWritable(const QString &path) const = 0;

    // A file system whose files live on another machine: nfs, nfs4, cifs, smb3, 9p, ceph,
    // fuse.sshfs, davfs.
    static bool isNetworkFileSystem(QStringView type);

    // The file-system type of the mount holding `path` (absolute, links already resolved), read
    // from the text of a mountinfo table: the longest mount point that is `path` or a folder
    // above it; of two lines for one mount point the later wins, as it is mounted over the
    // earlier. Empty when no well-formed line fits.
    static QString fileSystemType(QByteArrayView mountinfo, const QString &path);
    // The mount point of the mount holding `path` (absolute, links already resolved) in a
    // mountinfo table: as fileSystemType chooses it, among the lines of `device`
    // ("major:minor") when any of them holds the path, else among all. Empty when none fits.
    static QString mountPoint(QByteArrayView mountinfo, const QString &path, QByteArrayView device = {});
    // mountPoint of `path`, an existing item, with its links resolved, from the mount table
    // (this process's unless a test names another) and the device the item is on. When no
    // line holds it, as in a chroot or a container, the highest folder above it on the same
    // device. Empty when the item cannot be read.
    static QString mountPointOf(const QString &path, const QString &mountTable = defaultMountTable());

    // statvfs for the flags and the room, the mount table for the type (statfs's own name for
    // it when no line holds the path), access(2) for writing; links in the path are resolved
    // first. Tests may name a mount table of their own.
    static std::unique_ptr<VolumeInfo> system(QString mountTable = defaultMountTable());

    // /proc/self/mountinfo.
    static QString defaultMountTable();
};

} // namespace quillmoss
