#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

class PrivateSize;
class VolumeInfo;

namespace DataBackup {

// The room on one volume.
struct Space {
    // Bytes the system could free for work that may wait; at least 0.
    qint64 spare = 0;
    // Bytes available for work that must happen.
    qint64 free = 0;
    qint64 capacity = 0;
    // The volume can clone files.
    bool clones = false;

    friend bool operator==(const Space &, const Space &) = default;
};

// The room of the volume holding `path`; nothing when the volume does not say how large it is.
// Linux keeps no space the system could free on demand, so the spare room is the free room.
std::optional<Space> volumeSpace(const QString &path, const VolumeInfo &volumes, const PrivateSize &sizes);

} // namespace DataBackup

} // namespace quillmoss
