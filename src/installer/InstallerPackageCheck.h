#pragma once

#include <QString>

namespace quillmoss {

// Whether the file is a flat installer package: a regular file whose first four bytes are
// "xar!". Anything unreadable is not one.
bool isInstallerPackage(const QString &path);

} // namespace quillmoss
