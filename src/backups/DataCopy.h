#pragma once

#include "backups/DataMeasure.h"
#include "core/FileError.h"
#include "core/Result.h"

#include <QSet>
#include <QString>

namespace quillmoss {

class FileCloner;

namespace DataBackup {

class CopyProgress;

// Copies one regular file to `target`: a clone where the volume can make one, else whatever is
// at the target is removed and the file copied in full. Links are followed on neither side.
Result<void, FileError> cloneOrCopyFile(const QString &source, const QString &target, const FileCloner &cloner);

// Copies the contents of the folder `source` into `target` (made with its missing parents,
// with default permissions): links recreated with their target text, folders copied in the
// same way, regular files through cloneOrCopyFile; sockets, pipes and devices left out. Names in
// skippedNames are not copied but added to `skipped`. Each copied file is counted by `progress`
// when there is one. Answers the bytes and regular files copied, or the first failure, which
// leaves what was already copied for the caller to remove; an entry that cannot be read fails.
Result<Measure, FileError> copyTree(const QString &source, const QString &target, QSet<QString> &skipped,
                                    CopyProgress *progress, const FileCloner &cloner);

// Moves the file, link or folder at `from` to `to`, where nothing may be yet: a rename, or
// across volumes a full copy (nothing skipped, links recreated) and then the removal of `from`.
// A copy that fails leaves `from` as it was and nothing at `to`.
Result<void, FileError> moveItem(const QString &from, const QString &to, const FileCloner &cloner);

} // namespace DataBackup

} // namespace quillmoss
