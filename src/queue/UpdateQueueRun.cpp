#include "queue/UpdateQueue.h"

#include "installer/AskpassSession.h"
#include "model/QuillmossModel.h"
#include "queue/JobEndLog.h"
#include "queue/JobResultApply.h"
#include "queue/JobWave.h"
#include "records/AppLocale.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace quillmoss {

namespace {

bool comesThroughHomebrew(const AppRecord &record)
{
    return record.update && record.update->via == UpdateSource::homebrew;
}

bool anyQueued(const QuillmossModel::Jobs &jobs)
{
    return std::any_of(jobs.cbegin(), jobs.cend(),
                       [](const UpdateJob &job) { return job.state == LoaderCellState::queued; });
}

} // namespace

struct UpdateQueue::WaveState {
    int width = 1;
    bool homebrewBusy = false;
    bool stopStarting = false;
};

QCoro::Task<void> UpdateQueue::drainQueue(std::shared_ptr<AskpassSession> session)
{
    int total = 0;
    // The run's own handle is stored only once this body first suspends, so it is read at
    // each decision rather than at the start.
    auto cancelled = [this] { return m_model.installTask().isCancelled(); };
    for (;;) {
        total += co_await runJobs();
        if (m_model.installsPaused()) {
            // The rows stay for the run that resumes them; a notice or a rescan now would be early.
            finishInstallRun(session);
            co_return;
        }
        QuillmossModel::Jobs jobs = m_model.jobs();
        if (jobs.removeIf([](const UpdateJob &job) { return job.state == LoaderCellState::installed; }) > 0)
            m_model.setJobs(jobs);
        co_await m_model.scan(true, true, true);
        if (cancelled() || m_model.installsPaused() || !anyQueued(m_model.jobs()))
            break;
    }
    if (total > 0 && !cancelled())
        showInstallRunNotice(total);
    finishInstallRun(session);
}

QCoro::Task<int> UpdateQueue::runJobs()
{
    JobWave wave;
    WaveState state{waveWidth()};
    startJobs(wave, state);
    int updated = 0;
    while (wave.running() > 0) {
        const JobResult result = co_await wave.next();
        logJobEnd(result);
        if (std::holds_alternative<JobResult::NeedsPermission>(result.outcome)) {
            // An install past its point of no return is left to finish: stopping it now could
            // leave the app half replaced.
            const CommittedInstalls *committed = &m_committed;
            wave.cancelAll([committed](const QString &id) { return committed->contains(id); });
            state.stopStarting = true;
        }
        updated += m_run.apply.applyJobResult(result);
        Q_EMIT jobResultApplied(result);
        if (result.usesHomebrew)
            state.homebrewBusy = false;
        if (!state.stopStarting)
            startJobs(wave, state);
    }
    co_return updated;
}

void UpdateQueue::startJobs(JobWave &wave, WaveState &state)
{
    while (wave.running() < state.width && !m_model.installsPaused()) {
        pruneRowsWithoutRecord();
        QuillmossModel::Jobs jobs = m_model.jobs();
        const QuillmossModel::RecordMap records = m_model.recordsByID();
        // Homebrew runs one job at a time, so a later direct job may overtake a waiting cask.
        const auto row = std::find_if(jobs.begin(), jobs.end(), [&](const UpdateJob &job) {
            return job.state == LoaderCellState::queued && records.contains(job.id)
                   && !(state.homebrewBusy && comesThroughHomebrew(records.value(job.id)));
        });
        if (row == jobs.end())
            return;
        row->state = LoaderCellState::downloading;
        const QString id = row->id;
        const AppRecord record = records.value(id);
        m_model.setJobs(jobs);
        if (comesThroughHomebrew(record))
            state.homebrewBusy = true;
        wave.start(id, [this, id, record](CancelToken cancel) { return runJob(id, record, std::move(cancel)); });
    }
}

void UpdateQueue::pruneRowsWithoutRecord()
{
    QuillmossModel::Jobs jobs = m_model.jobs();
    const QuillmossModel::RecordMap &records = m_model.recordsByID();
    const auto removed = jobs.removeIf(
        [&](const UpdateJob &job) { return job.state == LoaderCellState::queued && !records.contains(job.id); });
    if (removed > 0)
        m_model.setJobs(jobs);
}

void UpdateQueue::finishInstallRun(const std::shared_ptr<AskpassSession> &session)
{
    if (session)
        session->end();
    // A newer run's session is not this run's to clear.
    if (m_model.askpassSession() == session)
        m_model.setAskpassSession(nullptr);
    if (m_model.installTask())
        m_model.setInstallTask({});
    if (!m_model.scanRequested())
        return;
    const bool freshCatalog = m_model.scanRequestedFreshCatalog();
    m_model.setScanRequested(false);
    m_model.setScanRequestedFreshCatalog(false);
    // A dropped task runs to its end on its own.
    (void)m_model.scan(true, freshCatalog, false);
}

void UpdateQueue::showInstallRunNotice(int updated)
{
    const QLocale locale = m_model.appLocale();
    QStringList sentences{QCoreApplication::translate("Quillmoss", "Finished updating %n apps.", nullptr, updated)};
    const QStringList unverified = m_model.unverifiedInBatch();
    if (!unverified.isEmpty())
        sentences.append(QCoreApplication::translate("Quillmoss", "Didn’t pass Quillmoss’s checks: %1.")
                             .arg(locale.createSeparatedList(unverified)));
    m_model.setUnverifiedInBatch({});
    m_model.showCompletionNotice(joinSentences(sentences, locale), m_model.installedPathsInBatch());
    m_model.setInstalledPathsInBatch({});
}

} // namespace quillmoss
