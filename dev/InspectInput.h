#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// At most `maxBytes` from the start of a regular file named on the command line (a FIFO or a
// device would block or never end); nothing, after saying why on the standard error, when it
// cannot be read.
std::optional<QByteArray> readInputFile(const QString &path, qsizetype maxBytes);
// Says on the standard error why the file named on the command line cannot be read.
void reportUnreadable(const QString &path);
