#include "core/TaskHandle.h"
#include "core/ResumeOnce.h"
#include "core/Trigger.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quillmoss::test {
namespace {

TEST(TaskHandle, RunsOnItsOwnAndCancelsThroughItsToken)
{
    Trigger step;
    bool sawCancel = false;
    bool ended = false;
    const TaskHandle handle = TaskHandle::start([&](CancelToken cancel) -> QCoro::Task<void> {
        co_await qCoro(&step, &Trigger::fired);
        sawCancel = cancel.stop_requested();
        ended = true;
    });
    const TaskHandle copy = handle;
    EXPECT_EQ(copy, handle);
    EXPECT_FALSE(handle == TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; }));
    EXPECT_FALSE(handle.isFinished());

    copy.cancel();
    step.fire();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(handle.isFinished());
    EXPECT_FALSE(TaskHandle());
}

TEST(TaskHandle, ATaskOutlivesItsHandle)
{
    Trigger step;
    bool ended = false;
    TaskHandle::start([&ended, &step](CancelToken) -> QCoro::Task<void> {
        co_await qCoro(&step, &Trigger::fired);
        ended = true;
    });
    step.fire();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
}

TEST(ResumeOnce, OnlyTheFirstOfRacingPartiesResumesTheWait)
{
    for (int round = 0; round < 50; ++round) {
        ResumeOnce<int> guard;
        std::atomic<int> winners = 0;
        std::vector<std::thread> parties;
        for (int party = 1; party <= 4; ++party)
            parties.emplace_back([&, party] {
                if (guard.resume(party))
                    ++winners;
            });
        for (auto &t : parties)
            t.join();
        EXPECT_EQ(winners, 1);
        auto wait = [](QFuture<int> future) -> QCoro::Task<int> { co_return co_await future; };
        const int value = QCoro::waitFor(wait(guard.future()));
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 4);
        EXPECT_FALSE(guard.resume(9));
    }
}

} // namespace
} // namespace quillmoss::test
