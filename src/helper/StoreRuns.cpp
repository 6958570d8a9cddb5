#include "helper/StoreRuns.h"

#include <signal.h>

namespace quillmoss {

void StoreRuns::add(qint64 storeID, pid_t pid)
{
    const std::lock_guard lock(m_lock);
    m_runs.insert_or_assign(storeID, Run{pid});
}

bool StoreRuns::remove(qint64 storeID)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_runs.find(storeID);
    if (found == m_runs.end())
        return false;
    const bool cancelled = found->second.cancelled;
    m_runs.erase(found);
    return cancelled;
}

bool StoreRuns::markInstalling(qint64 storeID)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_runs.find(storeID);
    if (found == m_runs.end() || found->second.cancelled)
        return false;
    found->second.installing = true;
    return true;
}

bool StoreRuns::cancel(qint64 storeID)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_runs.find(storeID);
    if (found == m_runs.end() || found->second.installing)
        return false;
    found->second.cancelled = true;
    // A process id of 0 or less would reach this helper's own group or every process.
    if (found->second.pid > 0)
        ::kill(-found->second.pid, SIGTERM);
    return true;
}

} // namespace quillmoss
