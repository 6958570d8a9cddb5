#include "InspectInput.h"

#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

QString unreadableReason(const QFileInfo &info)
{
    if (!info.exists())
        return QStringLiteral("no such file");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (!info.isReadable())
        return QStringLiteral("permission denied");
    return QStringLiteral("read error");
}

} // namespace

std::optional<QByteArray> readInputFile(const QString &path, qsizetype maxBytes)
{
    std::optional<QByteArray> bytes = quillmoss::readRegularFilePrefix(path, maxBytes);
    if (!bytes)
        reportUnreadable(path);
    return bytes;
}

void reportUnreadable(const QString &path)
{
    QTextStream(stderr) << "quillmoss-inspect: cannot read " << path << ": " << unreadableReason(QFileInfo(path))
                        << '\n';
}
