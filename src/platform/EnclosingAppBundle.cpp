#include "platform/EnclosingAppBundle.h"

#include <QDir>
#include <QStringList>

namespace quillmoss {

std::optional<QString> enclosingAppBundle(const QString &executableFolder)
{
    if (executableFolder.isEmpty())
        return std::nullopt;
    const QString clean = QDir::cleanPath(executableFolder);
    const QStringList parts = clean.split(u'/');
    for (qsizetype i = parts.size() - 2; i >= 0; --i) {
        if (parts.at(i).endsWith(QStringLiteral(".app")) && parts.at(i).size() > 4
            && parts.at(i + 1) == QStringLiteral("Contents"))
            return parts.mid(0, i + 1).join(u'/');
    }
    return std::nullopt;
}

} // namespace quillmoss
