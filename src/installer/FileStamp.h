#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace quillmoss::FileStamp {

// An item's identity at one moment, to tell whether an install touched it: its file number
// under "NSFileSystemFileNumber" and its modification time (nanoseconds since 1970) under
// "NSFileModificationDate".
using Stamp = QMap<QString, QVariant>;

// A link is stamped as itself. Empty when the item cannot be read, so two missing items have
// equal stamps.
Stamp of(const QString &path);

} // namespace quillmoss::FileStamp
