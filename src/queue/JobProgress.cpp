/*
 * Carries an installer's byte counts and stages, which may arrive on any thread, into the job's
 * row in the model. Each callback first updates the shared cells, then sends its report through a
 * relay whose handler edits the row. The `installing` stage is also committed in
 * `CommittedInstalls` under the job handle opened by the constructor, which `closeInstall` later
 * closes.
 */
#include "queue/JobProgress.h"

#include "core/Clock.h"
#include "model/QuillmossModel.h"
#include "queue/CommittedInstalls.h"
#include "queue/JobCells.h"

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace quillmoss {

namespace {

// Edits the first row of `id`, writing the queue only when the edit changed it.
template <typename Edit>
void editRow(QuillmossModel &model, const QString &id, Edit edit)
{
    // The edit works on a copy of the list, so the model sees nothing until `setJobs`. A report
    // for a row that is already gone is dropped.
    QuillmossModel::Jobs jobs = model.jobs();
    const auto row = std::find_if(jobs.begin(), jobs.end(), [&](const UpdateJob &job) { return job.id == id; });
    if (row == jobs.end())
        return;
    if (edit(*row))
        model.setJobs(jobs);
}

} // namespace

// Members are initialised in the order of their declaration, so `m_id` has to be declared ahead of
// `m_job` and the relays, which read it after `id` was moved from.
JobProgress::JobProgress(QuillmossModel &model, QString id, std::shared_ptr<JobCells> cells,
                         CommittedInstalls &committed, const Clock &clock)
    : m_id(std::move(id))
    , m_cells(std::move(cells))
    , m_committed(committed)
    , m_job(committed.open(m_id))
    , m_clock(clock)
    // The model is the relays' context: nothing is delivered once it is gone.
    , m_bytes(ByteRelay::create(
          &model, [&model, row = m_id](const Bytes &bytes, bool) { followDownloadProgress(model, row, bytes); }))
    , m_stages(StageRelay::create(
          &model, [&model, row = m_id](const UpdateStage &stage, bool) { followInstallStages(model, row, stage); }))
{}

InstallJob::Progress JobProgress::progressCallback() const
{
    // Captures no `this`: the cells are shared with the callback, but the clock is a bare pointer
    // and must outlive it.
    return [cells = m_cells, clock = &m_clock, relay = m_bytes](qint64 received, qint64 total) {
        reportDownloadProgress(received, total, *cells, *clock, *relay);
    };
}

InstallJob::Stage JobProgress::stageCallback() const
{
    return [id = m_id, committed = &m_committed, job = m_job, cells = m_cells, clock = &m_clock, relay = m_stages](
               UpdateStage stage) { reportInstallStage(stage, id, *committed, job, *cells, *clock, *relay); };
}

QCoro::Task<void> JobProgress::close()
{
    // Both relays are closed before the first wait, so the second does not stay open while the
    // first one finishes.
    QFuture<void> bytesDone = m_bytes->close();
    QFuture<void> stagesDone = m_stages->close();
    co_await bytesDone;
    co_await stagesDone;
}

void JobProgress::reportDownloadProgress(qint64 received, qint64 total, JobCells &cells, const Clock &clock,
                                         ByteRelay &relay)
{
    const qint64 before = cells.raiseHighestBytes(received);
    // Only new bytes count as activity: a repeated or lowered count is no sign of life.
    if (received > before)
        cells.setActivityMark(clock.monotonicNow());
    // Sent even when the count is not new; the row's edit filters out what changes nothing.
    relay.send({received, total});
}

bool JobProgress::closeInstall()
{
    return m_committed.close(m_id, m_job);
}

void JobProgress::reportInstallStage(UpdateStage stage, const QString &id, CommittedInstalls &committed,
                                     CommittedInstalls::Job job, JobCells &cells, const Clock &clock, StageRelay &relay)
{
    // Committed on the reporting thread before the relay is used, so the commit does not wait for
    // the model to receive the stage.
    if (stage == UpdateStage::installing)
        committed.commit(id, job);
    cells.setActivityMark(clock.monotonicNow());
    relay.send(stage);
}

void JobProgress::followDownloadProgress(QuillmossModel &model, const QString &id, const Bytes &bytes)
{
    const auto [received, total] = bytes;
    editRow(model, id, [&](UpdateJob &job) {
        const UpdateJob before = job;
        // The bar never moves back, and never runs past its end when the size is unknown.
        job.receivedBytes = std::max(job.receivedBytes, received);
        // With an unknown size the total follows the bytes: 300 received gives 300 of 300, and a
        // later report with a total of 1000 replaces that guess.
        if (total > 0)
            job.totalBytes = total;
        else
            job.totalBytes = std::max(job.totalBytes, received);
        return job.receivedBytes != before.receivedBytes || job.totalBytes != before.totalBytes;
    });
}

void JobProgress::followInstallStages(QuillmossModel &model, const QString &id, UpdateStage stage)
{
    const LoaderCellState state =
        stage == UpdateStage::installing ? LoaderCellState::installing : LoaderCellState::downloading;
    // `exchange` returns the former state, so the edit counts as a change only when the stage
    // really moved the row to another one.
    editRow(model, id, [&](UpdateJob &job) { return std::exchange(job.state, state) != state; });
}

} // namespace quillmoss
