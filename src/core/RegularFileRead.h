#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoss {

// How reading a file as a regular file of bounded size ended. Opening never blocks and only a
// regular file (after following links) is read, so a FIFO or a device put in a file's place
// neither stalls the reader nor streams into it without end.
struct RegularFileRead {
    enum class Outcome {
        // `bytes` holds the file, or its first `maxBytes` bytes when it is longer.
        read,
        // Nothing is at the path (or a folder along it is none); `error` says which.
        missing,
        // Something is there, but no regular file: a FIFO, a device, a socket, a folder.
        notRegular,
        // Opening or reading failed; `error` is the errno.
        failed,
    };

    Outcome outcome = Outcome::failed;
    QByteArray bytes;
    int error = 0;

    // Why nothing was read, in words a log can carry; empty for `read`.
    QString reason() const;
};

// Reads at most `maxBytes` from the start of the file at `path`.
RegularFileRead readRegularFile(const QString &path, qsizetype maxBytes);

} // namespace quillmoss
