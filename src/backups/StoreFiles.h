#pragma once

#include <QString>
#include <QStringList>

namespace quillmoss::StoreFiles {

// The entries of a store root that a move carries: every safe name (StorePath::isSafeName, so
// no hidden one) but the restore journal, as full paths sorted by name. Empty when the root
// cannot be listed.
QStringList backupItemsToMove(const QString &root);

// The byte sizes of every regular file at or below `path`, hidden ones included; links are not
// followed and what cannot be read counts as nothing.
qint64 regularFileBytes(const QString &path);

// Whether anything is at `path`, a dangling link included; a path that cannot be looked at for
// another reason than its absence counts as taken.
bool somethingAt(const QString &path);

// The names in `folder`, hidden ones included, sorted; empty when it cannot be listed.
QStringList entryNames(const QString &folder);

} // namespace quillmoss::StoreFiles
