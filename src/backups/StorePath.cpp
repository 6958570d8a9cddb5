#include "backups/StorePath.h"

#include <QDir>

namespace quillmoss {

bool StorePath::isSafeName(QStringView name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u':')
           && !name.contains(QChar(0));
}

std::optional<QString> StorePath::of(const QString &root, std::initializer_list<Name> names)
{
    if (!QDir::isAbsolutePath(root) || root.contains(QChar(0)))
        return std::nullopt;
    QString path = QDir::cleanPath(root);
    for (const Name &name : names) {
        if (!name.isAcceptable())
            return std::nullopt;
        if (!path.endsWith(u'/'))
            path += u'/';
        path += name.text();
    }
    return path;
}

} // namespace quillmoss
