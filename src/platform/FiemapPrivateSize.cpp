#include "platform/PrivateSize.h"

#include "core/FileDescriptor.h"
#include "platform/PlatformLog.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

// Extents asked for per call; a file with more is read in several calls.
constexpr unsigned extentsPerCall = 256;

// Whether two unnamed files in `folder` can share blocks; nothing when no scratch file could be
// made there, so the volume has not really been asked.
std::optional<bool> probeClones(const QString &folder)
{
    const auto scratch = [&folder] { return FileDescriptor::open(folder, O_TMPFILE | O_RDWR, 0600); };
    FileDescriptor source = scratch();
    FileDescriptor target = scratch();
    if (!source.isOpen() || !target.isOpen())
        return std::nullopt;
    // One block of data: some file systems will not clone an empty file.
    const QByteArray block(4096, 'q');
    if (::write(source.get(), block.constData(), size_t(block.size())) != block.size())
        return std::nullopt;
    return ::ioctl(target.get(), FICLONE, source.get()) == 0;
}

class FiemapPrivateSize final : public PrivateSize
{
public:
    std::optional<qint64> privateBytes(const QString &path) const override
    {
        const FileDescriptor file = FileDescriptor::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        struct stat status {};
        if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
            return std::nullopt;
        std::vector<char> buffer(sizeof(fiemap) + extentsPerCall * sizeof(fiemap_extent));
        auto *map = reinterpret_cast<fiemap *>(buffer.data());
        qint64 total = 0;
        __u64 start = 0;
        for (;;) {
            std::fill(buffer.begin(), buffer.end(), 0);
            map->fm_start = start;
            map->fm_length = FIEMAP_MAX_OFFSET - start;
            map->fm_extent_count = extentsPerCall;
            if (::ioctl(file.get(), FS_IOC_FIEMAP, map) != 0)
                return std::nullopt; // the file system keeps no extent map (tmpfs, network file systems)
            if (map->fm_mapped_extents == 0)
                return total;
            for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
                const fiemap_extent &extent = map->fm_extents[i];
                if (!(extent.fe_flags & FIEMAP_EXTENT_SHARED))
                    total += qint64(extent.fe_length);
                if (extent.fe_flags & FIEMAP_EXTENT_LAST)
                    return total;
            }
            const fiemap_extent &last = map->fm_extents[map->fm_mapped_extents - 1];
            start = last.fe_logical + last.fe_length;
        }
    }

    bool clonesFiles(const QString &folder) const override
    {
        struct stat status {};
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
        {
            std::lock_guard guard(m_mutex);
            if (const auto known = m_byDevice.constFind(status.st_dev); known != m_byDevice.cend())
                return *known;
        }
        const std::optional<bool> clones = probeClones(folder);
        if (!clones) {
            qCWarning(lcPlatform).noquote() << "cannot find out whether the volume of" << folder << "clones files";
            return false;
        }
        std::lock_guard guard(m_mutex);
        m_byDevice.insert(status.st_dev, *clones);
        return *clones;
    }

private:
    mutable std::mutex m_mutex;
    mutable QHash<dev_t, bool> m_byDevice;
};

} // namespace

std::unique_ptr<PrivateSize> PrivateSize::system()
{
    return std::make_unique<FiemapPrivateSize>();
}

std::shared_ptr<const PrivateSize> PrivateSize::givenOrSystem(const PrivateSize *given)
{
    if (given)
        return std::shared_ptr<const PrivateSize>(std::shared_ptr<void>(), given);
    return system();
}

} // namespace quillmoss
