#include "platform/VolumeSpace.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/statvfs.h>

namespace quillmoss {

std::optional<qint64> availableBytes(const QString &path)
{
    struct statvfs volume = {};
    if (::statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return std::nullopt;
    return qint64(volume.f_bavail) * qint64(volume.f_frsize);
}

QString lowSpaceReason()
{
    return QCoreApplication::translate("Quillmoss", "The disk is almost full, so unpacking stopped.");
}

} // namespace quillmoss
