#include "records/UpdatePolicy.h"

#include "core/TextCase.h"
#include "records/InstalledApp.h"
#include "records/SetappFolders.h"

#include <QDir>

namespace quillmoss {

namespace {

bool hasSetappMarker(const QString &bundleIdentifier)
{
    return lowercased(bundleIdentifier).contains(u"-setapp");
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
    if (hasSetappMarker(bundleIdentifier))
        return true;
    if (!bundleURL.isLocalFile())
        return false;
    return SetappFolders(homeFolder, paths).contain(SetappFolders::resolve(bundleURL.toLocalFile()));
}

bool isSetappApp(const QString &bundleIdentifier, const QString &resolvedBundlePath, const SetappFolders &folders)
{
    return hasSetappMarker(bundleIdentifier) || folders.contain(resolvedBundlePath);
}

bool isManagedBySetapp(const InstalledApp &app)
{
    if (app.updatedBy == QStringLiteral("Setapp"))
        return true;
    return isSetappApp(app.bundleIdentifier, app.path, currentHomeFolder());
}

} // namespace UpdatePolicy

} // namespace quillmoss
