#pragma once

#include "core/CancelToken.h"

namespace quillmoss {

// A one-shot notice that a run's child has ended, for the tasks that watch the child: they
// ask whether it is done, and their sleeps take its token so they end the moment it is.
// Safe to use from any thread.
class ProcessExit
{
public:
    void finish() { m_source.request_stop(); }
    bool isDone() const { return m_source.stop_requested(); }
    CancelToken token() const { return m_source.get_token(); }

private:
    CancelSource m_source;
};

} // namespace quillmoss
