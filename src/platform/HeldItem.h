#pragma once

#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QString>

namespace quillmoss {

// An item by its name inside a folder held open. What is done through it stays in that folder
// whatever happens to the folder's path meanwhile: a link planted there later leads nowhere.
struct HeldItem {
    const FileDescriptor &folder;
    QByteArray name;
    // The item's path when the folder was opened; it only names the item in errors.
    QString path;
};

} // namespace quillmoss
