#pragma once

#include "core/Result.h"

#include <QString>

namespace quillmoss {

// Extracts a zip or tar archive (plain, gzip, bzip2, xz, lzma or zstd) into a folder: the
// stand-in for the macOS archive tools.
//
// Archives are outside input. An entry with an absolute name or a ".." component, a hard link
// to anything but a file already extracted, a symbolic link that leads out of the folder (on
// its own or through other links of the archive), or an entry that would be written through a
// symbolic link ends the whole extraction, naming the entry; nothing is ever written outside
// the folder, and nothing found in it leads outside. Set-id bits and write access for
// others are dropped, and so are devices, FIFOs and sockets. An archive that would unpack to
// more than unpackBoundFor allows for its size (holes of sparse files counted), or an entry
// whose data does not match what its header claims, ends the extraction too.
class ArchiveExtractor
{
public:
    virtual ~ArchiveExtractor() = default;

    // Extracts `archive` into the existing folder `destination`. Blocking work; safe to call
    // from any thread. On failure, the reason (the archive library's own message where it
    // found the fault); what was extracted so far is left for the caller to remove.
    virtual Result<void, QString> extract(const QString &archive, const QString &destination) const = 0;
};

} // namespace quillmoss
