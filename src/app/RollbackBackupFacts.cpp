/*
 * Answers questions about an app's backups by passing each one to the rollback centre or to the
 * stores it holds. Nothing is cached here, so an answer holds for the moment of the call.
 */
#include "app/RollbackBackupFacts.h"

#include "backups/AppDataBackups.h"
#include "backups/RollbackStore.h"
#include "download/SparkleInstallRunningApps.h"
#include "rollback/RollbackCenter.h"

namespace quillmoss {

RollbackBackupFacts::RollbackBackupFacts(const RollbackCenter &rollback)
    : m_rollback(rollback)
{}

bool RollbackBackupFacts::canRollBack(const InstalledApp &app) const
{
    return m_rollback.canRollBack(app);
}

bool RollbackBackupFacts::hasBackups(const QString &bundleID) const
{
    return m_rollback.store().data.hasBackups(bundleID);
}

QStringList RollbackBackupFacts::dataLocations(const QString &appPath, const QString &bundleID) const
{
    return m_rollback.store().data.dataLocations(appPath, bundleID);
}

QString RollbackBackupFacts::backupsRoot() const
{
    const RollbackStore &store = m_rollback.store().store;
    // Prefers the root the store reports as available and falls back to the plain one, so the
    // caller gets a path either way.
    return store.availableBackupsRoot().value_or(store.backupsRoot());
}

bool RollbackBackupFacts::isAppRunning(const QUrl &bundle) const
{
    return SparkleInstall::isAppRunning(bundle, m_rollback.runningApps());
}

} // namespace quillmoss
