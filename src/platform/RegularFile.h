#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillmoss {

// Reads at most `maxBytes` from the start of a file, typically one inside another app's
// bundle or another outside folder. Only a regular file is read (after following links): a FIFO or device planted in a
// bundle would otherwise block the reader or stream without end. Nothing when the file cannot be opened or read, or is
// no regular file; an empty file answers empty bytes.
std::optional<QByteArray> readRegularFilePrefix(const QString &path, qsizetype maxBytes);

} // namespace quillmoss
