#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include <sys/types.h>

namespace quillmoss {

// The running App Store tool processes, one per store id: the one table the helper's calls
// share. Its lock is never held while calling out (to the app, to a reply).
//
// A run works on its own entry only: a later run of the same id replaces the entry in the
// table, but the earlier run still marks, reads and deregisters itself, never the newcomer.
class StoreRuns
{
public:
    class Run
    {
    public:
        explicit Run(pid_t pid);

        // The tool's process id, which also leads the run's process group.
        pid_t pid() const { return m_pid; }

        // The reading loop notes each output; the watchdog reads it from another thread.
        void noteOutput();
        std::chrono::steady_clock::duration silence() const;

    private:
        friend class StoreRuns;

        const pid_t m_pid;
        // Once set, never cleared; guarded by the table's lock.
        bool m_installing = false;
        bool m_cancelled = false;
        std::atomic<std::chrono::steady_clock::rep> m_lastOutput;
    };

    // Registers the run of `storeID` just after its process started; a run still registered
    // for that id is replaced.
    std::shared_ptr<Run> add(qint64 storeID, pid_t pid);
    // Deregisters `run` once its process was reaped, unless a later run took its place;
    // answers whether `run` was cancelled meanwhile.
    bool remove(qint64 storeID, const std::shared_ptr<Run> &run);
    // Marks the run as installing, after which it can no longer be cancelled; false when it
    // was cancelled first.
    bool markInstalling(Run &run);

    // Ends the run of `storeID` unless it is installing: sets its cancelled flag and sends
    // SIGTERM to its whole process group. False when there is no such run or it is installing.
    bool cancel(qint64 storeID);

    // The watchdog's look at `run`: unless it is installing, a run silent for more than
    // `limit` gets SIGTERM to its process group, again at every look while it stays so.
    // Answers whether it was signalled.
    bool stopIfSilent(const Run &run, std::chrono::steady_clock::duration limit);

private:
    std::mutex m_lock;
    std::map<qint64, std::shared_ptr<Run>> m_runs;
};

} // namespace quillmoss
