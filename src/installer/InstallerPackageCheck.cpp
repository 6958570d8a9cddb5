#include "installer/InstallerPackageCheck.h"

#include "platform/RegularFile.h"

namespace quillmoss {

bool isInstallerPackage(const QString &path)
{
    const std::optional<QByteArray> start = readRegularFilePrefix(path, 4);
    return start && *start == "xar!";
}

} // namespace quillmoss
