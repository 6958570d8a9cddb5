#include "platform/VolumeSpace.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/statvfs.h>

#include <limits>

namespace quillmoss {

std::optional<qint64> availableBytes(const QString &path)
{
    struct statvfs volume = {};
    if (::statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return std::nullopt;
    const auto largest = static_cast<unsigned long long>(std::numeric_limits<qint64>::max());
    const unsigned long long blocks = volume.f_bavail;
    if (volume.f_frsize != 0 && blocks > largest / volume.f_frsize)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(blocks * volume.f_frsize);
}

QString lowSpaceReason()
{
    return QCoreApplication::translate("Quillmoss", "The disk is almost full, so unpacking stopped.");
}

} // namespace quillmoss
