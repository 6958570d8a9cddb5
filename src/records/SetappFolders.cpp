#include "records/SetappFolders.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss {

namespace {

QStringList components(const QString &resolved)
{
    if (resolved.isEmpty())
        return {};
    QStringList parts = resolved.split(u'/', Qt::SkipEmptyParts);
    if (resolved.startsWith(u'/'))
        parts.prepend(QStringLiteral("/"));
    return parts;
}

// Strictly inside: a folder is not inside itself.
bool isInside(const QStringList &item, const QStringList &folder)
{
    if (folder.isEmpty() || folder.size() >= item.size())
        return false;
    for (qsizetype i = 0; i < folder.size(); ++i) {
        if (item.at(i) != folder.at(i))
            return false;
    }
    return true;
}

} // namespace

SetappFolders::SetappFolders(const QString &homeFolder, const SystemPaths &paths)
{
    m_folders.append(components(resolve(paths.resolve(QStringLiteral("/Applications/Setapp")))));
    if (!homeFolder.isEmpty())
        m_folders.append(components(resolve(homeFolder + QStringLiteral("/Applications/Setapp"))));
}

QString SetappFolders::resolve(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString cleaned = QDir::cleanPath(path);
    const QString canonical = QFileInfo(cleaned).canonicalFilePath();
    return canonical.isEmpty() ? cleaned : canonical;
}

bool SetappFolders::contain(const QString &resolvedPath) const
{
    const QStringList item = components(resolvedPath);
    for (const QStringList &folder : m_folders) {
        if (isInside(item, folder))
            return true;
    }
    return false;
}

} // namespace quillmoss
