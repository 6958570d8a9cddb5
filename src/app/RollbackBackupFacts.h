#pragma once

#include "ui/pages/BackupFacts.h"

namespace quillmoss {

class RollbackCenter;

// The backup facts of the program's rollback centre: its store, its data backups and the apps
// it sees running.
class RollbackBackupFacts final : public quillmoss::BackupFacts
{
public:
    // `rollback` must outlive it.
    explicit RollbackBackupFacts(const RollbackCenter &rollback);

    bool canRollBack(const InstalledApp &app) const override;
    bool hasBackups(const QString &bundleID) const override;
    QStringList dataLocations(const QString &appPath, const QString &bundleID) const override;
    QString backupsRoot() const override;
    bool isAppRunning(const QUrl &bundle) const override;

private:
    const RollbackCenter &m_rollback;
};

} // namespace quillmoss
