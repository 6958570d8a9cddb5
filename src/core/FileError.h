#pragma once

#include <QString>

namespace quillmoss {

// A file that could not be written (or read): which one, and the system's reason.
struct FileError {
    QString path;
    QString reason;

    QString message() const { return path + QStringLiteral(": ") + reason; }

    friend bool operator==(const FileError &, const FileError &) = default;
};

} // namespace quillmoss
