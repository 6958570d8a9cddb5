#include "backups/DataLocations.h"

#include "backups/StorePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace quillmoss::DataBackup {

const QSet<QString> &skippedNames()
{
    static const QSet<QString> names{
        QStringLiteral("Caches"),     QStringLiteral("Cache"),
        QStringLiteral("Code Cache"), QStringLiteral("GPUCache"),
        QStringLiteral("Logs"),       QStringLiteral("tmp"),
        QStringLiteral("Crashpad"),   QStringLiteral("Saved Application State"),
        QStringLiteral(".DS_Store"),
    };
    return names;
}

bool isSkippedName(const QString &name)
{
    return skippedNames().contains(name);
}

bool isRealDirectory(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

// The maker's name in a reverse-domain id of three or more parts: "acme" in "com.acme.editor".
std::optional<QString> makerComponent(const QString &bundleID)
{
    const QStringList parts = bundleID.split(u'.', Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return std::nullopt;
    return parts.at(1);
}

bool usesNameFolder(const QString &name, const QString &bundleID, const QString &fileName)
{
    if (!StorePath::isSafeName(name) || name != fileName || name == bundleID)
        return false;
    const std::optional<QString> maker = makerComponent(bundleID);
    return !maker || name.compare(*maker, Qt::CaseInsensitive) != 0;
}

} // namespace

QStringList locationCandidates(const QString &applicationSupport, const QString &bundleID,
                               const std::optional<QString> &bundleName, const QString &fileName)
{
    QStringList folders;
    // Both names go through the one path builder, which takes only safe names.
    const std::optional<QString> byID = StorePath::of(applicationSupport, {bundleID});
    if (!byID)
        return folders;
    if (isRealDirectory(*byID))
        folders.append(*byID);
    if (bundleName && usesNameFolder(*bundleName, bundleID, fileName)) {
        const std::optional<QString> byName = StorePath::of(applicationSupport, {*bundleName});
        if (byName && isRealDirectory(*byName))
            folders.append(*byName);
    }
    return folders;
}

bool isOwnDataFolder(const QString &folder, const QString &bundleID, const QString &appPath)
{
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    if (name.isEmpty() || bundleID.isEmpty())
        return false;
    return name == bundleID || usesNameFolder(name, bundleID, QFileInfo(QDir::cleanPath(appPath)).completeBaseName());
}

} // namespace quillmoss::DataBackup
