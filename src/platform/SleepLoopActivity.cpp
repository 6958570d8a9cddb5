#include "platform/RepeatingActivity.h"

#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "core/Trigger.h"

#include <qcoro/qcorosignal.h>

namespace quillmoss {

namespace {

class SleepLoopActivity final : public RepeatingActivity
{
public:
    SleepLoopActivity(Clock &clock, Parameters parameters, Block block)
    {
        m_task = TaskHandle::start([&clock, parameters = std::move(parameters),
                                    block = std::move(block)](CancelToken cancel) -> QCoro::Task<void> {
            do {
                if (!co_await clock.sleepFor(parameters.interval, cancel))
                    co_return;
                // The next interval starts when the work of this firing is done.
                auto done = std::make_shared<Trigger>();
                auto completed = std::make_shared<bool>(false);
                block([done, completed](Result) {
                    *completed = true;
                    done->fire();
                });
                if (!*completed)
                    co_await qCoro(done.get(), &Trigger::fired);
            } while (parameters.repeats && !cancel.stop_requested());
        });
    }

    ~SleepLoopActivity() override { invalidate(); }

    void invalidate() override { m_task.cancel(); }

private:
    TaskHandle m_task;
};

class SleepLoopScheduler final : public ActivityScheduler
{
public:
    explicit SleepLoopScheduler(Clock &clock)
        : m_clock(clock)
    {}

    std::unique_ptr<RepeatingActivity> schedule(RepeatingActivity::Parameters parameters,
                                                RepeatingActivity::Block block) override
    {
        return std::make_unique<SleepLoopActivity>(m_clock, std::move(parameters), std::move(block));
    }

private:
    Clock &m_clock;
};

} // namespace

std::unique_ptr<ActivityScheduler> ActivityScheduler::sleepLoop(Clock &clock)
{
    return std::make_unique<SleepLoopScheduler>(clock);
}

} // namespace quillmoss
