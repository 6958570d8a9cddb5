#pragma once

#include "core/FileError.h"
#include "core/Result.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace quillmoss {

// Every file the program owns is replaced whole: the bytes go to a new file with a unique
// temporary name in the same folder, reach the disk (fsync), and the new file is then renamed
// over the old one. A reader, a crash or a full disk therefore leaves either the old content or
// the new, never a mix; on failure the temporary is removed and the old file is untouched.
class AtomicFile
{
public:
    enum class Folder {
        MustExist, // a missing parent folder fails the write
        Create,    // missing parent folders are created first
    };

    // The new file has `permissions` before any byte is written (for a private key, say);
    // without them it keeps those of the file it replaces, or gets the default for a new one.
    static Result<void, FileError> write(const QString &path, const QByteArray &bytes,
                                         Folder folder = Folder::MustExist,
                                         std::optional<QFileDevice::Permissions> permissions = std::nullopt);
};

} // namespace quillmoss
