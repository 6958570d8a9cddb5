#include "queue/UpdateQueue.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/Timestamp.h"
#include "download/DownloadLedger.h"
#include "history/InstallJournal.h"
#include "installer/UpdateFailure.h"
#include "model/QuillmossModel.h"
#include "queue/JobCells.h"
#include "queue/JobChecks.h"
#include "queue/JobOutcome.h"
#include "queue/JobProgress.h"
#include "queue/JobResultApply.h"
#include "queue/JobTasks.h"
#include "queue/QueueLog.h"
#include "records/AppScanner.h"
#include "records/VersionReached.h"

namespace quillmoss {

namespace {

// The install's stages, with its journal record on disk before it reports its point of no
// return: from there on the app may be swapped, and a run that ends before its history entry
// is written leaves the record for the next start to find. Called on the installer's threads.
InstallJob::Stage journaledStage(InstallJob::Stage stage, InstallJournal &journal,
                                 std::optional<InstallJournal::Record> ahead, const Clock &clock)
{
    if (!ahead)
        return stage;
    return [stage = std::move(stage), journal = &journal, ahead = std::move(*ahead), clock = &clock](UpdateStage now) {
        if (now == UpdateStage::installing) {
            InstallJournal::Record record = ahead;
            record.entry.date = Timestamp::fromDateTime(clock->now());
            if (!journal->add(std::move(record)))
                qCWarning(lcQueue).noquote()
                    << "The install of" << ahead.entry.itemID
                    << "goes on unjournaled: a run that ends before its history entry is written loses the entry";
        }
        stage(now);
    };
}

} // namespace

QCoro::Task<std::optional<InstalledApp>> UpdateQueue::alreadyAtOffer(AppRecord record)
{
    if (!record.update)
        co_return std::nullopt;
    const AppScanner::Scanner *scanner = &m_scanner;
    const QUrl path = record.app.path;
    const bool followBetaChannels = m_model.followBetaChannels();
    auto read = [scanner, path, followBetaChannels] { return scanner->readApp(path, followBetaChannels); };
    std::optional<InstalledApp> onDisk = co_await runOffMain(std::move(read));
    // Unchanged versions mean the record already knew this copy, and it was behind.
    if (!onDisk || (onDisk->shortVersion == record.app.shortVersion && onDisk->buildVersion == record.app.buildVersion)
        || !installedVersionReached(*record.update, *onDisk))
        co_return std::nullopt;
    co_return onDisk;
}

InstallOptions UpdateQueue::installOptions(const QString &id, const AppRecord &record)
{
    InstallOptions options;
    options.keepPrevious = m_model.keepPreviousVersion();
    // Only a job the user watches may ask for a password.
    if (m_model.attendedIDs().contains(id))
        options.askpass = m_model.askpassSession();
    options.appName = m_model.displayName(record.app);
    // The consent covers this one install.
    IdSet takeOver = m_model.takeOverIDs();
    options.allowTakeOver = takeOver.remove(id);
    m_model.setTakeOverIDs(takeOver);
    return options;
}

QCoro::Task<JobResult> UpdateQueue::runJob(QString id, AppRecord record, CancelToken cancel)
{
    JobFacts facts{id, record, {}};
    const std::optional<InstalledApp> current = co_await alreadyAtOffer(record);
    if (current) {
        qCInfo(lcQueue).noquote()
            << QStringLiteral("Skipping %1: already at %2").arg(record.app.name, current->shortVersion);
        co_return m_run.outcome.alreadyCurrent(facts, *current);
    }
    qCInfo(lcQueue).noquote() << QStringLiteral("Queue starting %1").arg(record.app.name);

    auto cells = std::make_shared<JobCells>(m_clock.monotonicNow());
    JobProgress progress(m_model, id, cells, m_committed, m_clock);
    QUrl oldCopy = record.app.path;
    facts.previous = co_await JobChecks::readSigningIdentity(std::move(oldCopy));
    // A record left by an earlier job of this app must not vouch for this job's download.
    (void)m_run.ledger.take(id);

    if (m_model.cancelledByUser().contains(id)) {
        (void)progress.closeInstall();
        co_await progress.close();
        co_return m_run.outcome.cancelledBeforeStart(facts);
    }

    const InstallOptions options = installOptions(id, record);
    const std::optional<InstallJournal::Record> ahead = m_run.apply.journalRecord(id);
    const std::optional<QUuid> historyID = ahead ? std::optional(ahead->entry.id) : std::nullopt;
    InstallJob::Stage stage = journaledStage(progress.stageCallback(), m_run.apply.journal(), ahead, m_clock);
    cells->setActivityMark(m_clock.monotonicNow());
    InstallJob job{.progress = progress.progressCallback(), .stage = std::move(stage), .cancel = {}};
    const JobInstall install = jobInstallTask(m_router, record, options, std::move(job), cells);
    m_model.jobWork().insert(id, install.task);
    InstallWait::Services services = waitServices();
    std::shared_ptr<const JobCells> lastMoved = cells;
    const Result<void, UpdateFailure> waited =
        co_await jobWaitTask(services, install, id, record, std::move(lastMoved), cancel);

    m_model.cancelWaits().remove(id);
    m_model.jobWork().remove(id);
    // An install past its point of no return was not stopped by a cancel, whatever it reports:
    // its own outcome is the job's.
    const bool committed = progress.closeInstall();
    const bool cancelledFlag = install.task.isCancelled() && m_model.cancelledByUser().contains(id) && !committed;
    std::optional<UpdateFailure> error;
    if (!waited)
        error = waited.error();
    std::optional<QString> expectedTeam = facts.previous.teamIdentifier;
    const bool reached = co_await JobChecks::reachedUpdateDespiteError(error, cancelledFlag, record, m_model, m_scanner,
                                                                       std::move(expectedTeam));
    // The row's bytes and state are final before the result is applied.
    co_await progress.close();

    if (!error || reached) {
        std::optional<InstalledApp> reported = cells->installedApp();
        JobResult finished = co_await m_run.outcome.finishedJobResult(facts, reached, std::move(reported));
        finished.historyID = historyID;
        co_return finished;
    }
    UpdateFailure failure = *error;
    const bool jobCancelled = cancel.stop_requested() || cancelledFlag;
    JobResult failed = co_await m_run.outcome.failedJobResult(facts, std::move(failure), jobCancelled);
    failed.historyID = historyID;
    co_return failed;
}

} // namespace quillmoss
