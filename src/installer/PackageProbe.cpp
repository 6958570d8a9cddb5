#include "installer/PackageProbe.h"

#include "core/FileDescriptor.h"

#include <QByteArrayView>

#include <fcntl.h>
#include <unistd.h>

namespace quillmoss::PackageProbe {

Kind isInstallerPackage(const QString &path)
{
    // Non-blocking, so a pipe put where the download was cannot hold the probe up.
    const FileDescriptor file = FileDescriptor::open(path, O_RDONLY | O_NONBLOCK);
    if (!file.isOpen())
        return Kind::zipOrUnreadable;
    char head[4] = {};
    ssize_t got = 0;
    while (got < 4) {
        const ssize_t n = ::read(file.get(), head + got, size_t(4 - got));
        if (n < 0)
            return Kind::zipOrUnreadable;
        if (n == 0)
            break;
        got += n;
    }
    if (got < 4)
        return Kind::zipOrUnreadable;
    if (QByteArrayView(head, 4) == QByteArrayView("xar!"))
        return Kind::package;
    if (QByteArrayView(head, 2) == QByteArrayView("PK"))
        return Kind::zipOrUnreadable;
    return Kind::other;
}

} // namespace quillmoss::PackageProbe
