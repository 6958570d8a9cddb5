#include "queue/UpdateQueue.h"

#include "installer/AskpassSession.h"

namespace quillmoss {

QCoro::Task<void> UpdateQueue::drainQueue(std::shared_ptr<AskpassSession> session)
{
    // Not yet working the queue off: the session ends at once, as at the end of any run.
    if (session)
        session->end();
    co_return;
}

} // namespace quillmoss
