#pragma once

#include "core/Log.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillmoss {

// The whole content of a file the program keeps (a store, a cached copy). Nothing when the
// file does not exist, which is no failure, or when it cannot be read, which is logged at
// warning in `category`.
std::optional<QByteArray> readKeptFile(const QString &path, LogCategory category);

} // namespace quillmoss
