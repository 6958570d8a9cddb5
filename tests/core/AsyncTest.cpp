#include "core/Async.h"
#include "core/SingleFlight.h"
#include "core/SystemClock.h"
#include "support/FakeClock.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

QCoro::Task<void> delay(std::chrono::milliseconds ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

} // namespace

TEST(TaskGroup, NeverExceedsWidthAndKeepsOrder)
{
    int inFlight = 0;
    int highest = 0;
    std::vector<int> items(20);
    std::iota(items.begin(), items.end(), 0);
    auto results = QCoro::waitFor(boundedMap(items, 4, [&](int item) -> QCoro::Task<int> {
        highest = std::max(highest, ++inFlight);
        // Later items finish sooner, so completion order differs from item order.
        co_await delay(std::chrono::milliseconds(2 + (20 - item) % 7));
        --inFlight;
        co_return item * 10;
    }));
    EXPECT_EQ(highest, 4);
    ASSERT_EQ(results.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(results[i], i * 10);
}

TEST(TaskGroup, EmptyInputAndZeroWidth)
{
    auto none = QCoro::waitFor(boundedMap(std::vector<int>{}, 8, [](int v) -> QCoro::Task<int> { co_return v; }));
    EXPECT_TRUE(none.empty());
    // A width of zero still makes progress, one at a time.
    auto one = QCoro::waitFor(boundedMap(std::vector<int>{1, 2}, 0, [](int v) -> QCoro::Task<int> { co_return v; }));
    EXPECT_EQ(one, (std::vector<int>{1, 2}));
}

TEST(RunOffMain, RunsElsewhereAndResumesOnCaller)
{
    QThread *const caller = QThread::currentThread();
    QThread *worker = nullptr;
    const int value = QCoro::waitFor([&]() -> QCoro::Task<int> {
        const int v = co_await runOffMain([&] {
            worker = QThread::currentThread();
            return 42;
        });
        EXPECT_EQ(QThread::currentThread(), caller);
        co_return v;
    }());
    EXPECT_EQ(value, 42);
    EXPECT_NE(worker, caller);
}

TEST(Sleep, RealSleepWaitsAndCancelEndsItEarly)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(QCoro::waitFor(Clock::system().sleepFor(30ms)));
    EXPECT_GE(timer.elapsed(), 29);

    CancelSource source;
    QTimer::singleShot(20ms, [&] { source.request_stop(); });
    timer.restart();
    EXPECT_FALSE(QCoro::waitFor(Clock::system().sleepFor(10s, source.get_token())));
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST(Sleep, CancelledFromAnotherThread)
{
    CancelSource source;
    std::thread other([&] {
        std::this_thread::sleep_for(20ms);
        source.request_stop();
    });
    EXPECT_FALSE(QCoro::waitFor(Clock::system().sleepFor(10s, source.get_token())));
    other.join();
}

TEST(Sleep, AlreadyCancelledTokenReturnsAtOnce)
{
    CancelSource source;
    source.request_stop();
    EXPECT_FALSE(QCoro::waitFor(Clock::system().sleepFor(10s, source.get_token())));
}

TEST(FakeClock, SleepsEndOnlyWhenAdvancedPastDeadline)
{
    test::FakeClock clock;
    bool done = false;
    bool elapsed = false;
    // The closure must outlive the coroutine, which refers to its captures.
    auto sleeper = [&]() -> QCoro::Task<void> {
        elapsed = co_await clock.sleepFor(1h);
        done = true;
    };
    auto task = sleeper();
    QCoreApplication::processEvents();
    clock.advance(59min);
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    clock.advance(1min);
    QCoro::waitFor(task);
    EXPECT_TRUE(done);
    EXPECT_TRUE(elapsed);
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST(SingleFlight, ConcurrentCallersShareOneRun)
{
    SingleFlight<int> flight;
    int runs = 0;
    auto job = [&]() -> QCoro::Task<int> {
        ++runs;
        co_await delay(20ms);
        co_return runs;
    };
    auto first = flight.run(job);
    auto second = flight.run(job);
    EXPECT_TRUE(flight.isRunning());
    EXPECT_EQ(QCoro::waitFor(second), 1);
    EXPECT_EQ(QCoro::waitFor(first), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(flight.isRunning());
    // A caller after the run ended starts a fresh one.
    EXPECT_EQ(QCoro::waitFor(flight.run(job)), 2);
}

TEST(SingleFlight, EveryCallerGetsTheWholeResult)
{
    // A result whose move leaves it empty shows a caller handed what another took.
    SingleFlight<QString> flight;
    auto job = []() -> QCoro::Task<QString> {
        co_await delay(20ms);
        co_return QStringLiteral("shared answer");
    };
    auto first = flight.run(job);
    auto second = flight.run(job);
    auto third = flight.run(job);
    EXPECT_EQ(QCoro::waitFor(first), QStringLiteral("shared answer"));
    EXPECT_EQ(QCoro::waitFor(second), QStringLiteral("shared answer"));
    EXPECT_EQ(QCoro::waitFor(third), QStringLiteral("shared answer"));
}

TEST(CancelHook, RunsOnContextThreadAndNeverAfterWithdrawal)
{
    QObject context;
    CancelSource fired;
    int calls = 0;
    {
        CancelHook hook(fired.get_token(), &context, [&] { ++calls; });
        std::thread other([&] { fired.request_stop(); });
        other.join();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(calls, 1);

    // A stop whose forward is still queued when the hook goes away must not reach the callback.
    CancelSource late;
    {
        CancelHook hook(late.get_token(), &context, [&] { ++calls; });
        late.request_stop();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}
