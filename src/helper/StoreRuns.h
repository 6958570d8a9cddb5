#pragma once

#include <QtGlobal>

#include <map>
#include <mutex>

#include <sys/types.h>

namespace quillmoss {

// The running App Store tool processes, one per store id: the one table the helper's calls
// share. Its lock is never held while calling out (to the app, to a reply).
class StoreRuns
{
public:
    struct Run {
        // The tool's process id, which also leads the run's process group.
        pid_t pid = 0;
        // Once set, never cleared; guarded by the table's lock.
        bool installing = false;
        bool cancelled = false;
    };

    // Registers the run of `storeID` just after its process started; a run still registered
    // for that id is replaced.
    void add(qint64 storeID, pid_t pid);
    // Deregisters the run of `storeID` once its process was reaped; answers whether it was
    // cancelled meanwhile.
    bool remove(qint64 storeID);
    // Marks the run as installing, after which it can no longer be cancelled; false when the
    // run was cancelled first (or is not registered).
    bool markInstalling(qint64 storeID);

    // Ends the run of `storeID` unless it is installing: sets its cancelled flag and sends
    // SIGTERM to its whole process group. False when there is no such run or it is installing.
    bool cancel(qint64 storeID);

private:
    std::mutex m_lock;
    std::map<qint64, Run> m_runs;
};

} // namespace quillmoss
