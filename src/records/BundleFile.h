#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillmoss {

// Reads at most `maxBytes` from the start of a file inside another app's bundle. Only a
// regular file is read (after following links): a FIFO or device planted in a bundle would
// otherwise block the reader or stream without end. Nothing when the file cannot be opened or
// read, or is no regular file; an empty file answers empty bytes.
std::optional<QByteArray> readBundleFilePrefix(const QString &path, qsizetype maxBytes);

} // namespace quillmoss
