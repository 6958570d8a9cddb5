#pragma once

#include "platform/ArchiveExtractor.h"
#include "platform/VolumeSpace.h"

namespace quillmoss {

// The archive extractor over libarchive, in-process. Every 64 MiB written it asks the volume
// for its free space and stops once less than `keepFreeBytes` would be left. The interface's
// extract bounds what it writes by the archive's size (unpackBoundFor), counting the holes of
// sparse entries; an entry whose data does not match its header is refused.
class LibarchiveExtractor final : public ArchiveExtractor
{
public:
    static constexpr qint64 spaceCheckInterval = 64 * 1024 * 1024;

    // What one extraction may be, beyond the room it leaves on the volume.
    struct Bounds {
        // Only a zip is read: any other format, tar included, is refused.
        bool zipOnly = false;
        // The most the extracted files may hold together, holes included; no bound when
        // negative.
        qint64 maxBytes = -1;
    };

    explicit LibarchiveExtractor(qint64 keepFreeBytes = unpackKeepFreeBytes);

    Result<void, QString> extract(const QString &archive, const QString &destination) const override;
    Result<void, QString> extract(const QString &archive, const QString &destination, Bounds bounds) const;

private:
    qint64 m_keepFreeBytes;
};

} // namespace quillmoss
