#include "core/KeptFile.h"

#include <QFile>

namespace quillmoss {

std::optional<QByteArray> readKeptFile(const QString &path, LogCategory category)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return bytes;
    }
    qCWarning(category).noquote() << "could not read" << path << ":" << file.errorString();
    return std::nullopt;
}

} // namespace quillmoss
