#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoss::AtomicRename {

// Renames in one step of the kernel's, so no one ever sees a name half moved. Both answer 0
// when done, else the error number, which errno also holds afterwards; EXDEV when the two
// names are on different volumes, EINVAL where the file system has no such rename.

// Swaps the items two names stand for: both names stay taken throughout, each ending up with
// the other's item.
int exchange(const QString &first, const QString &second);

// Renames `from` to `to`, never over something already there (so a folder is not merged into
// another): EEXIST when `to` is taken.
int withoutReplacing(const QString &from, const QString &to);

// exchange for two names inside folders held open (renameat2 on their descriptors).
int exchangeAt(int firstFolder, const QByteArray &first, int secondFolder, const QByteArray &second);

} // namespace quillmoss::AtomicRename
