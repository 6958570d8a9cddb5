#pragma once

#include "core/CancelToken.h"
#include "core/ResumeOnce.h"
#include "core/TaskHandle.h"
#include "queue/JobResult.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>

namespace quillmoss {

// The update jobs of one wave, run together as a small task group: each job is a task of its
// own that hands its result over as it finishes, so the results are collected in the order the
// jobs end, whatever order they started in. Main thread.
class JobWave
{
public:
    // One job's body; the token fires when the wave cancels the job.
    using Job = std::function<QCoro::Task<JobResult>(CancelToken cancel)>;
    // Answers true for a job the wave must leave running.
    using Spare = std::function<bool(const QString &id)>;

    // Starts the job of `id` at once.
    void start(const QString &id, Job job);
    // Jobs started and not yet collected.
    int running() const { return m_running; }
    // The result of the next job to end. Only while running() > 0.
    QCoro::Task<JobResult> next();
    // Cancels every job still running but those `spare` answers true for; a cancelled job
    // still ends with a result of its own.
    void cancelAll(const Spare &spare = {});

private:
    // Shared with the children, which may end after the wave is gone.
    struct Finished {
        std::deque<JobResult> results;
        // Present while the collector waits for a result.
        std::shared_ptr<ResumeOnce<bool>> waiter;
        void post(JobResult result);
    };
    struct Child {
        QString id;
        TaskHandle task;
    };

    static QCoro::Task<void> runChild(Job job, std::shared_ptr<Finished> finished, CancelToken cancel);

    std::shared_ptr<Finished> m_finished = std::make_shared<Finished>();
    QList<Child> m_children;
    int m_running = 0;
};

} // namespace quillmoss
