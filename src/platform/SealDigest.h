#pragma once

#include "core/Deadline.h"
#include "platform/CodeSeal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace quillmoss {

// How a walk of a bundle goes: when it gives up, answering nothing, and what it need not read.
struct SealWalkOptions {
    // A file whose digest the caller took already, from the file with this device and inode.
    struct KnownFile {
        // Relative to the bundle, as the walk lists it.
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
        QString sha256;
    };

    // Looked at before each entry and each block of a file that is hashed.
    Deadline deadline = {};
    // More entries than this, when it is not negative, and the walk stops: a bundle that holds
    // more than its seal lists does not match it, however much more it holds.
    qsizetype maxEntries = -1;
    // Taken instead of reading the file again when what the walk opens at its path is that
    // very file. Whoever could change the file in between could as well change it after the
    // walk.
    std::optional<KnownFile> known = std::nullopt;
};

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
    // a folder: a seal can vouch only for what it could read. Absent too when it gives up as
    // `options` tell.
    static std::optional<QList<SealedFile>> bundleFiles(const QString &bundle, const QString &sealPath,
                                                        bool skipResources, const SealWalkOptions &options = {});

    // The same entries as bundleFiles (nothing skipped but `sealPath`) with no file read: a
    // file's value is left empty. What the bundle holds can be compared with its seal at the
    // cost of its folders' listings, before a byte of its files is hashed.
    static std::optional<QList<SealedFile>> bundleListing(const QString &bundle, const QString &sealPath,
                                                          const SealWalkOptions &options);

    // The one entry of a single sealed file: the SHA-256 of its first `contentLength` bytes,
    // without a mode. Absent once `deadline` has passed.
    static std::optional<QList<SealedFile>> singleFile(const QString &file, qint64 contentLength,
                                                       const Deadline &deadline = {});
};

} // namespace quillmoss
