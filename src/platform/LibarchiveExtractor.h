#pragma once

#include "platform/ArchiveExtractor.h"
#include "platform/VolumeSpace.h"

namespace quillmoss {

// The archive extractor over libarchive, in-process. Every 64 MiB written it asks the volume
// for its free space and stops once less than `keepFreeBytes` would be left.
class LibarchiveExtractor final : public ArchiveExtractor
{
public:
    static constexpr qint64 spaceCheckInterval = 64 * 1024 * 1024;

    explicit LibarchiveExtractor(qint64 keepFreeBytes = unpackKeepFreeBytes);

    Result<void, QString> extract(const QString &archive, const QString &destination) const override;

private:
    qint64 m_keepFreeBytes;
};

} // namespace quillmoss
