#pragma once

#include "platform/CodeSeal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillmoss {

// The file list a seal covers, as it is on disk now. Files are hashed in 1 MiB blocks from a
// descriptor opened without following links, so a link swapped in mid-walk is never read
// through; links are recorded by their target text.
class SealDigest
{
public:
    // Every file and link under `bundle` (sorted by path bytes) except `sealPath` (relative),
    // and, with `skipResources`, except what lies under "Contents/Resources". Absent when
    // anything can't be read, a name is not UTF-8, or an entry is neither a file, a link nor
    // a folder: a seal can vouch only for what it could read.
    static std::optional<QList<SealedFile>> bundleFiles(const QString &bundle, const QString &sealPath,
                                                        bool skipResources);

    // The one entry of a single sealed file: the SHA-256 of its first `contentLength` bytes.
    static std::optional<QList<SealedFile>> singleFile(const QString &file, qint64 contentLength);
};

} // namespace quillmoss
