#include "rollback/RollbackCenter.h"

#include "backups/AppDataBackups.h"
#include "backups/ArchiveLabel.h"
#include "backups/BackupState.h"
#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "download/SparkleInstallRunningApps.h"
#include "records/DataBackupSettings.h"

#include <chrono>

namespace quillmoss {

namespace {

using std::chrono::seconds;

// A day or a week less an hour, so a backup taken at about the same time each time is due.
seconds passInterval(DataBackup::Schedule schedule)
{
    return schedule == DataBackup::Schedule::weekly ? seconds(601'200) : seconds(82'800);
}

// Further ahead than this, a last run can only come from a clock that was set back since.
constexpr seconds clockSetBack{3'600};

} // namespace

void RollbackCenter::runSnapshotPass()
{
    const DataBackup::Schedule schedule = m_model.dataSnapshotSchedule();
    if (schedule == DataBackup::Schedule::never || m_model.snapshotPass() || m_model.backUpAllProgress()
        || m_model.backupMove() || m_model.isBusy() || m_model.rollbackJob())
        return;
    // A stamp that is not a date empties the whole table, so every app is due.
    const DataBackup::RunDates lastRuns = loadSnapshotRuns(m_defaults, DataBackup::lastRunKey);
    const QDateTime now = m_clock.now();
    Records due;
    for (const AppRecord &record : dataBackupCandidates()) {
        const auto lastRun = lastRuns.constFind(record.app.bundleIdentifier);
        const std::optional<QDateTime> last = lastRun == lastRuns.cend() ? std::nullopt : std::optional(*lastRun);
        // An app that runs stays due and is tried at the next pass.
        if (isDue(last, now, schedule) && !isRunning(record))
            due.append(record);
    }
    if (due.isEmpty())
        return;
    QPointer<RollbackCenter> self(this);
    TaskHandle pass = TaskHandle::start([self, due](CancelToken) { return snapshotPassTask(self, due); });
    // A pass whose every app answered at once has ended already and has nothing to hold.
    if (!pass.isFinished())
        m_model.setSnapshotPass(std::move(pass));
}

bool RollbackCenter::isDue(const std::optional<QDateTime> &lastRun, const QDateTime &now,
                           DataBackup::Schedule schedule) const
{
    if (!lastRun)
        return true;
    const seconds since(lastRun->secsTo(now));
    return -since > clockSetBack || since >= passInterval(schedule);
}

bool RollbackCenter::isRunning(const AppRecord &record) const
{
    return SparkleInstall::isAppRunning(record.app.path, m_runningApps);
}

QCoro::Task<void> RollbackCenter::snapshotPassTask(QPointer<RollbackCenter> center, Records list)
{
    for (const AppRecord &record : list) {
        if (!center)
            co_return;
        const QuillmossModel &model = center->m_model;
        if (model.dataSnapshotSchedule() == DataBackup::Schedule::never || model.isBusy() || model.rollbackJob())
            break;
        co_await center->backUpData(record, DataBackup::SnapshotKind::scheduled);
    }
    if (center)
        center->endSnapshotPass();
}

void RollbackCenter::endSnapshotPass()
{
    if (m_model.snapshotPass())
        m_model.setSnapshotPass({});
    Q_EMIT snapshotPassEnded();
}

QCoro::Task<std::optional<DataBackup::Outcome>> RollbackCenter::backUpData(AppRecord record,
                                                                           DataBackup::SnapshotKind kind)
{
    const QString id = record.app.bundleIdentifier;
    if (!canRunDataJob(id))
        co_return std::nullopt;
    if (isRunning(record))
        co_return DataBackup::Outcome::appOpen();
    m_model.setDataBusyIDs(m_model.dataBusyIDs() + IdSet{id});
    const QString label = archiveLabel({record.app.shortVersion, record.app.buildVersion});

    QPointer<RollbackCenter> self(this);
    AppDataBackups &data = m_store.data;
    const DataBackup::Outcome outcome = co_await data.snapshotData(record.app.path.toLocalFile(), id, label, kind);
    if (!self)
        co_return outcome;
    recordSnapshotRun(outcome.value, id, m_clock.now(), m_defaults);
    BackupState::shared().bump();
    clearDataBusy(id);
    co_return outcome;
}

} // namespace quillmoss
