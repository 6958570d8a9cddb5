#include "platform/UserFolders.h"

#include "platform/PlatformLog.h"

#include <QDir>
#include <QStandardPaths>

namespace quillmoss {

namespace {

const QString kAppFolder = QStringLiteral("/Quillmoss");

// Empty when the location is unknown: a relative "/Quillmoss" would land in the filesystem root.
QString below(QStandardPaths::StandardLocation location, const QString &rest)
{
    const QString base = QStandardPaths::writableLocation(location);
    return base.isEmpty() ? QString() : QDir::cleanPath(base + rest);
}

} // namespace

UserFolders::UserFolders()
    : m_userApplicationSupport(below(QStandardPaths::GenericDataLocation, QString()))
    , m_applicationSupport(below(QStandardPaths::GenericDataLocation, kAppFolder))
    , m_caches(below(QStandardPaths::GenericCacheLocation, kAppFolder))
    , m_preferences(below(QStandardPaths::GenericConfigLocation, kAppFolder + QStringLiteral("/Preferences")))
{}

QString UserFolders::applicationSupport(Create create) const
{
    return prepared(m_applicationSupport, create);
}

QString UserFolders::caches(Create create) const
{
    return prepared(m_caches, create);
}

QString UserFolders::preferences(Create create) const
{
    return prepared(m_preferences, create);
}

QString UserFolders::prepared(const QString &folder, Create create)
{
    if (folder.isEmpty() || create == Create::No)
        return folder;
    if (QDir().mkpath(folder))
        return folder;
    // Callers then do without the folder: nothing is kept in it.
    qCWarning(lcPlatform).noquote() << "could not create" << folder;
    return QString();
}

} // namespace quillmoss
