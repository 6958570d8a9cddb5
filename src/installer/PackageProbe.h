#pragma once

#include <QString>

namespace quillmoss::PackageProbe {

// What a file's first four bytes say it is: a flat installer package ("xar!"), a zip archive
// or a file too short or unreadable to tell, or something else (a disk image).
enum class Kind { package, other, zipOrUnreadable };

Kind isInstallerPackage(const QString &path);

} // namespace quillmoss::PackageProbe
