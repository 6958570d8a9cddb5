/*
 * Decides whether a job can still be cancelled and takes it out of the queue. A queued job just
 * loses its row and its trigger; a downloading one is marked as cancelled by the user, its work is
 * told to stop and its row goes. Once m_committed holds the id, the job runs on.
 */
#include "queue/UpdateQueue.h"

#include "model/QuillmossModel.h"
#include "queue/QueueLog.h"

#include <algorithm>

namespace quillmoss {

namespace {

qsizetype rowOf(const QuillmossModel::Jobs &jobs, const QString &id)
{
    const auto row = std::find_if(jobs.cbegin(), jobs.cend(), [&](const UpdateJob &job) { return job.id == id; });
    return row == jobs.cend() ? -1 : row - jobs.cbegin();
}

} // namespace

bool UpdateQueue::canCancel(const QString &id) const
{
    const QuillmossModel::Jobs &jobs = m_model.jobs();
    const qsizetype row = rowOf(jobs, id);
    if (row < 0)
        return false;
    switch (jobs.at(row).state) {
    case LoaderCellState::queued:
        return true;
    case LoaderCellState::downloading:
        return !m_committed.contains(id);
    case LoaderCellState::installing:
    case LoaderCellState::installed:
        return false;
    }
    return false;
}

void UpdateQueue::cancelUpdate(const QString &id)
{
    if (!canCancel(id))
        return;
    QuillmossModel::Jobs jobs = m_model.jobs();
    const qsizetype row = rowOf(jobs, id);
    qCInfo(lcQueue).noquote() << QStringLiteral("User cancelled the update of %1").arg(id);

    if (jobs.at(row).state == LoaderCellState::queued) {
        // The run takes each next job from the queue, so a removed row never starts.
        jobs.removeAt(row);
        m_model.setJobs(jobs);
        QuillmossModel::TriggerMap triggers = m_model.triggers();
        triggers.remove(id);
        m_model.setTriggers(triggers);
        return;
    }

    // Marked before the work is cancelled: runJob reads the mark to tell the user's cancel from a
    // failure, and a job with no work yet stops on it before its install starts.
    IdSet byUser = m_model.cancelledByUser();
    byUser.insert(id);
    m_model.setCancelledByUser(byUser);
    if (const TaskHandle work = m_model.jobWork().value(id))
        work.cancel();
    // The install gets a short grace to end by itself; the wait ends after it either way.
    if (const QuillmossModel::Action endWait = m_model.cancelWaits().value(id))
        endWait();
    // Read again because the calls above may have changed the jobs, and the earlier row could now
    // belong to another app.
    QuillmossModel::Jobs now = m_model.jobs();
    const qsizetype stillAt = rowOf(now, id);
    if (stillAt >= 0) {
        now.removeAt(stillAt);
        m_model.setJobs(now);
    }
}

} // namespace quillmoss
