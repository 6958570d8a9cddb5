#pragma once

#include "platform/CodeSeal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillmoss {

// The entry list a seal covers, as it is on disk now. Files are hashed from a descriptor
// opened without following links, so a link swapped in mid-walk is never read through; links
// are recorded by their target text. The mode of each file and folder is read from the
// descriptor that was read, so a mode changed after sealing (an execute or set-user-id bit
// added) is a change like any other.
class SealDigest
{
public:
    // Every file, link and folder under `bundle` (sorted by path bytes; the bundle's own
    // folder is not listed) except `sealPath` (relative), and, with `skipResources`, except
    // "Contents/Resources" and what lies under it. Absent when
    // anything can't be read, a name is not UTF-8, or an entry is neither a file, a link nor
    // a folder: a seal can vouch only for what it could read.
    static std::optional<QList<SealedFile>> bundleFiles(const QString &bundle, const QString &sealPath,
                                                        bool skipResources);

    // The one entry of a single sealed file: the SHA-256 of its first `contentLength` bytes,
    // without a mode.
    static std::optional<QList<SealedFile>> singleFile(const QString &file, qint64 contentLength);
};

} // namespace quillmoss
