#pragma once

#include "core/FileError.h"
#include "core/Result.h"

#include <QString>

#include <memory>

namespace quillmoss {

// Copies one regular file to a new path. Neither call follows a link, at the source or at the
// target, and neither replaces anything: a target that exists fails the call. A call that fails
// leaves nothing at the target. Calls may come from any thread.
class FileCloner
{
public:
    virtual ~FileCloner() = default;

    // A copy that shares the source's blocks, with its mode, owner, times and extended
    // attributes; fails where the volume cannot share blocks or the two paths lie on different
    // volumes.
    virtual Result<void, FileError> clone(const QString &source, const QString &target) const = 0;
    // A full copy of the data (the holes of a file with fewer blocks than bytes stay holes)
    // with the mode, the times, the extended attributes (access-control lists among them) and,
    // where this process may set it, the owner.
    virtual Result<void, FileError> copy(const QString &source, const QString &target) const = 0;

    // FICLONE, and for the full copy copy_file_range with a read/write fallback.
    static std::unique_ptr<FileCloner> system();
};

} // namespace quillmoss
