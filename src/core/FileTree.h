#pragma once

#include "core/FileError.h"
#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <system_error>

namespace quillmoss {

// Copying and removing whole items (a file, a link, a folder with everything in it), as a
// file manager does. Symbolic links are copied and removed as links, never followed.
// Blocking file-system work: call it off the main thread.
namespace FileTree {

// Copies `from` to `to`, which must not exist yet; files keep their permission bits (set-id
// bits aside) and modification times. Only files, folders and links are copied: anything else
// (a FIFO, a device) fails the copy, as does the first item that cannot be read or written.
// What was copied before a failure is left for the caller to remove.
Result<void, FileError> copyItem(const QString &from, const QString &to);

// Removes the item and everything in it, making read-only folders writable on the way. True
// when nothing is left at `path` (also when nothing was there).
bool removeItem(const QString &path);
// removeItem for a caller that tells why it failed: the error of the last step that failed when
// something is left at `path`, no error when nothing is.
std::error_code removeItemWithError(const QString &path);
// As removeItemWithError for the item `name` inside the folder open as `folder`: every step goes
// through descriptors of folders opened without following links, so no link planted in the tree
// meanwhile leads the removal out of it.
std::error_code removeItemAt(int folder, const QByteArray &name);

} // namespace FileTree

} // namespace quillmoss
