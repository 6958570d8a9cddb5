/*
 * Decides under one lock whether a run may go on to install, be cancelled or be stopped for
 * silence. markInstalling and cancel each refuse once the other has won, so a run is never both.
 * The time of the last output is atomic instead, which lets the reading loop note output without
 * taking the lock.
 */
#include "helper/StoreRuns.h"

#include <signal.h>

namespace quillmoss {

namespace {

// A process id of 0 or less would reach this helper's own group or every process.
void stopGroup(pid_t pid)
{
    if (pid > 0)
        ::kill(-pid, SIGTERM);
}

} // namespace

StoreRuns::Run::Run(pid_t pid)
    : m_pid(pid)
    , m_lastOutput(std::chrono::steady_clock::now().time_since_epoch().count())
{}

void StoreRuns::Run::noteOutput()
{
    m_lastOutput.store(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::chrono::steady_clock::duration StoreRuns::Run::silence() const
{
    // The atomic holds a bare tick count, so the time point is rebuilt from it.
    const std::chrono::steady_clock::time_point last{std::chrono::steady_clock::duration(m_lastOutput.load())};
    return std::chrono::steady_clock::now() - last;
}

std::shared_ptr<StoreRuns::Run> StoreRuns::add(qint64 storeID, pid_t pid)
{
    auto run = std::make_shared<Run>(pid);
    const std::lock_guard lock(m_lock);
    m_runs.insert_or_assign(storeID, run);
    return run;
}

bool StoreRuns::remove(qint64 storeID, const std::shared_ptr<Run> &run)
{
    const std::lock_guard lock(m_lock);
    // If run A of id 7 was replaced by run B, A's removal finds B under 7 and leaves it there.
    if (const auto found = m_runs.find(storeID); found != m_runs.end() && found->second == run)
        m_runs.erase(found);
    return run->m_cancelled;
}

bool StoreRuns::markInstalling(Run &run)
{
    const std::lock_guard lock(m_lock);
    if (run.m_cancelled)
        return false;
    run.m_installing = true;
    return true;
}

bool StoreRuns::cancel(qint64 storeID)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_runs.find(storeID);
    if (found == m_runs.end() || found->second->m_installing)
        return false;
    found->second->m_cancelled = true;
    stopGroup(found->second->m_pid);
    return true;
}

bool StoreRuns::stopIfSilent(const Run &run, std::chrono::steady_clock::duration limit)
{
    const std::lock_guard lock(m_lock);
    if (run.m_installing || run.silence() <= limit)
        return false;
    // The cancelled flag stays unset, so remove does not report a run stopped for silence as
    // cancelled.
    stopGroup(run.m_pid);
    return true;
}

} // namespace quillmoss
