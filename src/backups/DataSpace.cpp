#include "backups/DataSpace.h"

#include "platform/PrivateSize.h"
#include "platform/VolumeInfo.h"

namespace quillmoss::DataBackup {

std::optional<Space> volumeSpace(const QString &path, const VolumeInfo &volumes, const PrivateSize &sizes)
{
    const std::optional<VolumeInfo::Facts> facts = volumes.facts(path);
    if (!facts || facts->totalBytes <= 0)
        return std::nullopt;
    Space space;
    space.free = facts->availableBytes;
    space.spare = qMax<qint64>(0, space.free);
    space.capacity = facts->totalBytes;
    space.clones = sizes.clonesFiles(path);
    return space;
}

} // namespace quillmoss::DataBackup
