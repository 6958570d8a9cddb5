#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

enum class FolderRelation { unrelated, same, inside };

// Where `path` stands to `folder`: the same folder, inside it, or neither. Folders are compared
// by device and inode with links resolved, so a path that reaches a folder through a symbolic
// link or a bind mount counts as that folder. Names that do not exist yet are compared as text
// below the nearest folder that does; ".." is resolved by the system, from where a link leads.
// Nothing when either path cannot be placed (a relative path, a folder above it that cannot be
// read, ".." below a name that is not there). Reads the file system; call it off the main
// thread when the disk may be slow.
std::optional<FolderRelation> folderRelation(const QString &path, const QString &folder);

} // namespace quillmoss
