#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace quillmoss {

class Clock;

// A repeating background activity that the system fires at an interval, within a tolerance,
// until it is invalidated. Each firing hands the activity's block a completion to call when
// the work is done; no further firing starts before it is called.
class RepeatingActivity
{
public:
    enum class Result { finished, deferred };
    using Completion = std::function<void(Result)>;
    using Block = std::function<void(Completion)>;

    struct Parameters {
        QString identifier;
        bool repeats = true;
        std::chrono::seconds interval{0};
        std::chrono::seconds tolerance{0};
        // The system's quality-of-service class; utility is 17.
        int qualityOfService = 17;
    };

    virtual ~RepeatingActivity() = default;
    virtual void invalidate() = 0;
};

// Makes the activities. The real one lives on the main thread; tests use a double that records
// the parameters and fires on demand.
class ActivityScheduler
{
public:
    virtual ~ActivityScheduler() = default;
    virtual std::unique_ptr<RepeatingActivity> schedule(RepeatingActivity::Parameters parameters,
                                                        RepeatingActivity::Block block) = 0;

    // Activities as a loop of sleeps on `clock`'s monotonic time, which keeps counting while the
    // machine sleeps, so a firing that came due during sleep happens soon after waking. The
    // tolerance is not used: a sleep is already as late as the system makes it.
    static std::unique_ptr<ActivityScheduler> sleepLoop(Clock &clock);
};

} // namespace quillmoss
