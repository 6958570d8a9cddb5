#pragma once

#include "backups/DataManifest.h"
#include "backups/DataOutcome.h"
#include "model/QuillmossModel.h"
#include "records/AppRecord.h"
#include "rollback/BackupStoreMove.h"
#include "rollback/DataRestorer.h"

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
};

} // namespace quillmoss
