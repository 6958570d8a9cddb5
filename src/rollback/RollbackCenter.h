#pragma once

#include "backups/DataManifest.h"
#include "backups/DataOutcome.h"
#include "backups/DataSnapshots.h"
#include "backups/KeptVersions.h"
#include "backups/RestoreError.h"
#include "core/Result.h"
#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "records/AppRecord.h"
#include "rollback/BackupStoreMove.h"
#include "rollback/DataRestorer.h"
#include "rollback/VersionRestore.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class AppDataBackups;
class BackupApps;
class BackupHousekeeping;
class Clock;
class CommittedInstalls;
class FolderPicker;
class PreviousVersionArchive;
class RollbackArchives;
class RollbackStore;
class RunningApps;
class UpdateSpace;
class UserDefaults;

// The rollback side of the model: which apps have their data backed up, the scheduled snapshot
// pass and the backups the user starts, kept out of the way of update jobs, rollbacks and store
// moves through the model's busy marks. Made by src/app with the model; everything it is given
// outlives it. Main thread; only the copies and the pruning run off it.
class RollbackCenter : public QObject
{
    Q_OBJECT
public:
    using Records = QuillmossModel::Records;

    // The backup store's parts the installer kit owns, and the store's upkeep.
    struct Store {
        RollbackStore &store;
        AppDataBackups &data;
        PreviousVersionArchive &previousVersions;
        RollbackArchives &archives;
        UpdateSpace &space;
        BackupApps &apps;
        BackupHousekeeping &housekeeping;
    };
    struct Services {
        // Where the run stamps are kept (the model's settings store).
        UserDefaults &defaults;
        RunningApps &runningApps;
        // The installs past their point of no return, read under their own lock.
        const CommittedInstalls &committed;
        Clock &clock;
        // What a restore copies data back with.
        const FileCloner &cloner;
        // Where the user chooses a new home for the backup store.
        FolderPicker &picker;
    };

    RollbackCenter(QuillmossModel &model, Store store, Services services, QObject *parent = nullptr);

    QuillmossModel &model() { return m_model; }
    const Store &store() const { return m_store; }
    // Puts an app's backed-up data back, under the same guard as the backups.
    DataRestorer &restorer() { return m_restorer; }
    // Moves the backup store where the user chooses, out of the way of the snapshot pass.
    BackupStoreMove &mover() { return m_mover; }
    // Which apps run, as a restore sees them.
    const RunningApps &runningApps() const { return m_runningApps; }

    // Which apps' data is backed up. Each mode ("every app" on or off) keeps its own list, so
    // switching modes brings the other list back.
    bool isDataBackedUp(const QString &id) const;
    void setDataBackup(bool on, const QString &id);
    // The records whose data is backed up and whose updates can keep an earlier version, by
    // display name; none while earlier versions are not kept.
    Records dataBackupCandidates() const;

    // Whether a backup or restore of the app's data may start now: no rollback or store move
    // runs, no data job or reinstall holds the app, it has no row in the queue (a finished one
    // included) and no install of it is past its point of no return.
    bool canRunDataJob(const QString &id) const;
    void clearDataBusy(const QString &id);

    // Starts the scheduled pass over the due apps unless the schedule is off or another
    // whole-store run, an update job or a rollback is going. Run at the end of every scan.
    void runSnapshotPass();
    // The pass's body: one app after another, stopping before the next once the model is gone,
    // the schedule is off, an update job is queued or a rollback starts. Silent.
    static QCoro::Task<void> snapshotPassTask(QPointer<RollbackCenter> center, Records list);
    // One data snapshot of the app; nothing when canRunDataJob refuses. The outcome is stamped
    // for the schedule and the store's revision moves on.
    QCoro::Task<std::optional<DataBackup::Outcome>> backUpData(AppRecord record, DataBackup::SnapshotKind kind);

    // "Back up now" for one app: a refusal text to show beside the button, else nothing (the
    // backup started, or was silently not allowed).
    std::optional<QString> backUpDataNow(const AppRecord &record);
    QCoro::Task<void> backUpDataTask(AppRecord record);
    // One outcome as a completion notice or an error text, with a history entry when saved.
    void reportDataBackup(const DataBackup::Outcome &outcome, const AppRecord &record);
    // Backs up every candidate, or those of `ids`, one after another with one summary notice.
    void backUpAllDataNow(const std::optional<QSet<QString>> &ids = std::nullopt);
    static QCoro::Task<void> runBackUpAll(QPointer<RollbackCenter> center, Records list);

    // Prunes the store by the current settings, then lets the backup views read it again.
    QCoro::Task<void> pruneInBackground();

    // Rolling back to a kept version, undoing it, reinstalling a removed app.

    // What these read and record besides the store; set once by whoever made the centre.
    // Until it is set, none of them starts.
    using RollbackParts = VersionRestore::Parts;
    void setRollbackParts(RollbackParts parts);

    // What a rollback, an undo or a reinstall put in place.
    using Restored = VersionRestore::Restored;

    // Whether to offer a rollback of the installed app: it is not on the rollback hold, and
    // its newest kept version within the rollback window is not the installed version itself.
    bool canRollBack(const InstalledApp &app) const;
    // The data kept with the version a rollback would restore.
    QCoro::Task<std::optional<DataBackup::Summary>> loadRollbackDataSummary(QString bundleID) const;
    // Starts rolling the app back to its newest kept version, with the settings and the data
    // kept with it when asked; returns at once. Refused silently while anything else holds the
    // app, the store or the one rollback slot. The outcome is a notice (with an undo when the
    // replaced version was kept) or an error text, a history entry and the rollback hold.
    void rollBack(const AppRecord &record, bool withSettings, bool withData);
    // Starts putting back the newer version a rollback replaced, from its forward copy, with
    // its settings and data; refused silently like a rollback and when nothing newer is kept.
    void undoRollback(const QString &bundleID);
    // The same from the Undo of the rollback's own notice, which may come before a scan lists
    // the version rolled back to: the forward copy is weighed against the version on disk.
    void undoRollbackFromNotice(const QString &bundleID);
    // Starts installing a removed app's kept version into "/Applications", with its settings
    // and newest data backup when `withData`; refused silently while the app's data is busy.
    void reinstall(const Backup &backup, const QString &name, bool withData);

signals:
    // The scheduled pass ended, done or stopped early.
    void snapshotPassEnded();

private:
    void settingAssigned(const QString &key);
    void saveDataBackupSchedule();
    void saveDataRetention();
    // Clears the model's pass handle and tells whoever waits for the pass.
    void endSnapshotPass();
    bool isDue(const std::optional<QDateTime> &lastRun, const QDateTime &now, DataBackup::Schedule schedule) const;
    bool isRunning(const AppRecord &record) const;
    QString name(const AppRecord &record) const;
    QString backUpAllSummary(int saved, int unchanged, const QStringList &waiting,
                             const QStringList &notBackedUp) const;

    QuillmossModel &m_model;
    Store m_store;
    UserDefaults &m_defaults;
    RunningApps &m_runningApps;
    const CommittedInstalls &m_committed;
    Clock &m_clock;
    DataRestorer m_restorer;
    BackupStoreMove m_mover;
    VersionRestore m_versionRestore;

    // Rolling back to a kept version, undoing it, reinstalling a removed app.
    struct ReinstallResult : Restored {
        QString path;
    };
    using ReinstallOutcome = Result<ReinstallResult, RestoreError>;
    bool mayRollBack(const QString &bundleID) const;
    QCoro::Task<void> rollbackTask(AppRecord record, QString name, bool withSettings, bool withData);
    QCoro::Task<std::optional<Restored>> performRollback(QUrl app, QString bundleID, bool withSettings, bool withData,
                                                         std::optional<QString> previousTeam);
    void startUndo(const QString &bundleID, bool versionOnDisk);
    QCoro::Task<void> undoRollbackTask(AppRecord record, QString name, QString forward, bool keepPrevious);
    QCoro::Task<std::optional<Restored>> performUndoRollback(bool keepPrevious, QUrl app, QString bundleID,
                                                             QString forward, std::optional<QString> previousTeam);
    QCoro::Task<void> reinstallTask(Backup backup, QString name, bool withData,
                                    std::optional<DataBackup::Snapshot> data);
    QCoro::Task<ReinstallOutcome> performReinstall(Backup backup, bool withData,
                                                   std::optional<DataBackup::Snapshot> data);
    QCoro::Task<void> completeReinstall(ReinstallOutcome outcome, QString bundleID, QString name, bool tookData);
    TaskHandle m_rollbackWork;
};

} // namespace quillmoss
