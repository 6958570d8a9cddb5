#pragma once

#include "core/Log.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillmoss {

// Far above any store the program writes (the history holds at most a few thousand entries,
// the last scan a few megabytes), yet small enough that a file grown without bound, or a link
// to a device that never ends, is refused before it fills memory.
inline constexpr qsizetype maxKeptFileBytes = 64LL * 1024 * 1024;

// The whole content of a file the program keeps (a store, a cached copy). Nothing when the
// file does not exist, which is no failure, or when it cannot be read, which is logged at
// warning in `category`. Only a regular file of at most maxKeptFileBytes is read: anything
// else put in its place (a FIFO, a device, a link to one) counts as unreadable at once.
std::optional<QByteArray> readKeptFile(const QString &path, LogCategory category);

} // namespace quillmoss
