#pragma once

#include "core/Result.h"
#include "move/MoveFile.h"

#include <QString>

namespace quillmoss {

// Reads the move file the user chose. The file may come from anywhere, so its size is capped
// before anything is read; the read and the decoding take long enough for a large file that
// callers on the main thread run this on the pool. Any thread; touches nothing but the file.
class MoveFileReader
{
public:
    // Far above any real export: an app's icon is a 128 × 128 PNG, some 20 to 50 KiB in
    // Base64 and never more than about 88 KiB, so a Mac's few hundred apps come to a few MiB
    // and even seven hundred icons that do not compress at all stay under it.
    static constexpr qint64 largestFile = 64 * 1024 * 1024;

    struct Failure {
        enum class Kind {
            // Missing, no regular file, or a read error: nothing to tell the user about it.
            unreadable,
            // Larger than the cap, or not a well-formed document of the current format.
            notAMoveFile,
        };
        Kind kind;
        // What exactly is wrong with it, for the log.
        QString reason;
    };

    static Result<MoveFile, Failure> read(const QString &path);
};

} // namespace quillmoss
