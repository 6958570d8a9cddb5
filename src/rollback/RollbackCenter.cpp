#include "rollback/RollbackCenter.h"

#include "backups/BackupHousekeeping.h"
#include "backups/BackupState.h"
#include "core/TaskHandle.h"
#include "queue/CommittedInstalls.h"
#include "records/DataBackupSettings.h"
#include "records/RelativeDayTimeText.h"
#include "records/UpdateSourceFacts.h"

#include <QTimeZone>

#include <algorithm>

namespace quillmoss {

namespace {

// A manual update is fetched by hand, so nothing here would keep a copy before it.
std::optional<UpdateSource> backupSource(const AppRecord &record)
{
    if (!record.update)
        return record.app.source;
    if (record.update->isManual())
        return std::nullopt;
    return record.update->via;
}

IdSet withOrWithout(IdSet ids, const QString &id, bool with)
{
    if (with)
        ids.insert(id);
    else
        ids.remove(id);
    return ids;
}

} // namespace

RollbackCenter::RollbackCenter(QuillmossModel &model, Store store, Services services, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_store(store)
    , m_defaults(services.defaults)
    , m_runningApps(services.runningApps)
    , m_committed(services.committed)
    , m_clock(services.clock)
    , m_restorer(model, DataRestorer::Parts{
                            .store = store.store,
                            .backups = store.data,
                            .apps = store.apps,
                            .runningApps = services.runningApps,
                            .cloner = services.cloner,
                            .clock = services.clock,
                            .canRunDataJob = [this](const QString &id) { return canRunDataJob(id); },
                            .dayTimeText =
                                [this](const QDateTime &date) {
                                    return relativeDayTimeText(date, m_clock.now(), m_model.appLocale(),
                                                               QTimeZone::systemTimeZone());
                                },
                        })
    , m_mover(model,
              BackupStoreMove::Parts{
                  .store = store.store,
                  .apps = store.apps,
                  .defaults = services.defaults,
                  .picker = services.picker,
                  .snapshotPassRunning = [this] { return bool(m_model.snapshotPass()); },
              })
    , m_versionRestore(model, VersionRestore::Services{
                                  .runningApps = services.runningApps,
                                  .clock = services.clock,
                                  .restorer = m_restorer,
                                  .data = store.data,
                              })
{
    connect(&m_model, &QuillmossModel::settingAssigned, this, &RollbackCenter::settingAssigned);
}

bool RollbackCenter::isDataBackedUp(const QString &id) const
{
    if (m_model.dataBackupAll())
        return !m_model.dataBackupExcludedIDs().contains(id);
    return m_model.dataBackupIDs().contains(id);
}

void RollbackCenter::setDataBackup(bool on, const QString &id)
{
    // Only the list of the mode in force changes, so the other mode's list waits as it was.
    if (m_model.dataBackupAll())
        m_model.setDataBackupExcludedIDs(withOrWithout(m_model.dataBackupExcludedIDs(), id, !on));
    else
        m_model.setDataBackupIDs(withOrWithout(m_model.dataBackupIDs(), id, on));
}

RollbackCenter::Records RollbackCenter::dataBackupCandidates() const
{
    Records kept;
    for (const AppRecord &record : m_model.records()) {
        if (!m_model.keepPreviousVersion())
            return {};
        const std::optional<UpdateSource> source = backupSource(record);
        if (source && UpdateSourceFacts::of(*source).keepsEarlierVersion && isDataBackedUp(record.app.bundleIdentifier))
            kept.append(record);
    }
    return m_model.sortedByDisplayName(std::move(kept));
}

bool RollbackCenter::canRunDataJob(const QString &id) const
{
    if (m_model.rollbackJob() || m_model.backupMove() || m_model.dataBusyIDs().contains(id))
        return false;
    // A reinstall puts the app's data back itself.
    if (m_model.reinstallingIDs().contains(id))
        return false;
    const QuillmossModel::Jobs &jobs = m_model.jobs();
    if (std::any_of(jobs.cbegin(), jobs.cend(), [&id](const UpdateJob &job) { return job.id == id; }))
        return false;
    return !m_committed.contains(id);
}

void RollbackCenter::clearDataBusy(const QString &id)
{
    IdSet busy = m_model.dataBusyIDs();
    if (busy.remove(id))
        m_model.setDataBusyIDs(busy);
}

void RollbackCenter::settingAssigned(const QString &key)
{
    if (key == QString::fromUtf16(DataBackup::scheduleKey))
        saveDataBackupSchedule();
    else if (key == QString::fromUtf16(DataBackup::retentionKey))
        saveDataRetention();
}

// The model has written the key by now; what is left is what the new value starts.
void RollbackCenter::saveDataBackupSchedule()
{
    if (m_model.dataSnapshotSchedule() != DataBackup::Schedule::never)
        runSnapshotPass();
}

// Every assignment prunes, an unchanged one too: the user asking is reason enough to tidy up.
void RollbackCenter::saveDataRetention()
{
    QPointer<RollbackCenter> self(this);
    TaskHandle::start([self](CancelToken) -> QCoro::Task<void> {
        if (self)
            co_await self->pruneInBackground();
    });
}

QCoro::Task<void> RollbackCenter::pruneInBackground()
{
    // The housekeeping does its file work off the main thread and lives as long as the store.
    BackupHousekeeping &housekeeping = m_store.housekeeping;
    co_await housekeeping.pruneBackupStore();
    BackupState::shared().bump();
}

QString RollbackCenter::name(const AppRecord &record) const
{
    return m_model.displayName(record.app);
}

} // namespace quillmoss
