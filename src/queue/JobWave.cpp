#include "queue/JobWave.h"

#include <qcoro/qcorofuture.h>

namespace quillmoss {

void JobWave::Finished::post(JobResult result)
{
    results.push_back(std::move(result));
    // The collector resumes on a later turn of the event loop, never inside the finishing job.
    if (std::shared_ptr<ResumeOnce<bool>> waiting = std::move(waiter))
        waiting->resume(true);
}

QCoro::Task<void> JobWave::runChild(Job job, std::shared_ptr<Finished> finished, CancelToken cancel)
{
    JobResult result = co_await job(std::move(cancel));
    finished->post(std::move(result));
}

void JobWave::start(const QString &id, Job job)
{
    ++m_running;
    const TaskHandle task = TaskHandle::start([job = std::move(job), finished = m_finished](CancelToken cancel) {
        return runChild(job, finished, std::move(cancel));
    });
    m_children.append({id, task});
}

QCoro::Task<JobResult> JobWave::next()
{
    std::shared_ptr<Finished> finished = m_finished;
    while (finished->results.empty()) {
        auto waiter = std::make_shared<ResumeOnce<bool>>();
        finished->waiter = waiter;
        QFuture<bool> arrived = waiter->future();
        co_await arrived;
    }
    JobResult result = std::move(finished->results.front());
    finished->results.pop_front();
    --m_running;
    co_return result;
}

void JobWave::cancelAll(const Spare &spare)
{
    for (const Child &child : std::as_const(m_children)) {
        if (child.task.isFinished() || (spare && spare(child.id)))
            continue;
        child.task.cancel();
    }
}

} // namespace quillmoss
