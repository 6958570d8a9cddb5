#pragma once

#include <QString>

#include <memory>

namespace quillmoss {

// A failed file-system operation as the layer that ran it reports it, with the error beneath
// it when one layer wraps another's: a move that failed because a copy failed because a write
// was refused. The bottom of such a chain is usually the system's own error number, which is
// what callers look at to tell a refused permission from anything else.
struct SystemError {
    enum class Domain {
        // `code` is an errno value.
        posix,
        // An operation of this program's own file layer; `code` is 0.
        file,
    };

    Domain domain = Domain::file;
    int code = 0;
    // The item the operation was about; may be empty.
    QString path;
    // What went wrong, in words a log or a user can read.
    QString description;
    std::shared_ptr<const SystemError> underlying;

    // The system's error `errorNumber` at `path`, described by the system.
    static SystemError posix(int errorNumber, QString path);
    // An operation of ours (`description`) that failed because of `cause`.
    static SystemError wrapping(QString description, QString path, SystemError cause);

    // The description with those beneath it, "moving X failed: Permission denied".
    QString message() const;
};

} // namespace quillmoss
