#include "records/UpdatePolicy.h"

#include "core/TextCase.h"
#include "records/InstalledApp.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace quillmoss {

namespace {

// Dot segments removed, then symbolic links resolved; a path that does not exist stays as it is.
QStringList pathComponents(const QString &path)
{
    if (path.isEmpty())
        return {};
    QString resolved = QDir::cleanPath(path);
    const QString canonical = QFileInfo(resolved).canonicalFilePath();
    if (!canonical.isEmpty())
        resolved = canonical;
    QStringList components = resolved.split(u'/', Qt::SkipEmptyParts);
    if (resolved.startsWith(u'/'))
        components.prepend(QStringLiteral("/"));
    return components;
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

namespace UpdatePolicy {

QString currentHomeFolder()
{
    return QDir::homePath();
}

bool isSetappApp(const QString &bundleIdentifier, const QUrl &bundleURL, const QString &homeFolder,
                 const SystemPaths &paths)
{
    if (lowercased(bundleIdentifier).contains(u"-setapp"))
        return true;
    if (!bundleURL.isLocalFile())
        return false;

    const QStringList app = pathComponents(bundleURL.toLocalFile());
    const QString systemFolder = paths.resolve(QStringLiteral("/Applications/Setapp"));
    if (isInside(app, pathComponents(systemFolder)))
        return true;
    if (homeFolder.isEmpty())
        return false;
    return isInside(app, pathComponents(homeFolder + QStringLiteral("/Applications/Setapp")));
}

bool isManagedBySetapp(const InstalledApp &app)
{
    if (app.updatedBy == QStringLiteral("Setapp"))
        return true;
    return isSetappApp(app.bundleIdentifier, app.path, currentHomeFolder());
}

} // namespace UpdatePolicy

} // namespace quillmoss
