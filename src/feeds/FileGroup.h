#pragma once

#include "core/FileError.h"
#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillmoss {

// Files in one folder that are only valid together (a document and its signature). Every new
// file is written in full under a temporary name first; only when all of them reached the disk
// are they renamed over the old ones, so a failed write leaves the old group untouched.
class FileGroup
{
public:
    struct Member {
        QString name; // a plain file name inside the folder
        QByteArray bytes;
    };

    // Renames in the order given once every temporary is written.
    static Result<void, FileError> replaceTogether(const QString &folder, const QList<Member> &members);
};

} // namespace quillmoss
