#include "scan/ScanScheduler.h"
#include "support/FakeActivityScheduler.h"
#include "support/FakeClock.h"

#include "core/Trigger.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;
using Result = RepeatingActivity::Result;

TEST(ScanScheduler, EachIntervalGetsItsActivity)
{
    struct Case {
        ScanInterval interval;
        std::chrono::seconds seconds;
        std::chrono::seconds tolerance;
    };
    const Case cases[] = {{ScanInterval::hourly, 3600s, 900s},
                          {ScanInterval::sixHours, 21600s, 3600s},
                          {ScanInterval::daily, 86400s, 3600s}};
    for (const Case &c : cases) {
        FakeActivityScheduler activities;
        ScanScheduler scheduler(activities, QStringLiteral("id"));
        scheduler.schedule(c.interval);
        ASSERT_NE(activities.live(), nullptr);
        const auto &p = activities.live()->parameters;
        EXPECT_EQ(p.interval, c.seconds);
        EXPECT_EQ(p.tolerance, c.tolerance);
        EXPECT_TRUE(p.repeats);
        EXPECT_EQ(p.qualityOfService, 17);
        EXPECT_EQ(p.identifier, QStringLiteral("id"));
    }
}

TEST(ScanScheduler, ManualScansLeaveNoActivityAndEveryScheduleReplacesTheLast)
{
    FakeActivityScheduler activities;
    ScanScheduler scheduler(activities, QStringLiteral("id"));
    scheduler.schedule(ScanInterval::daily);
    scheduler.schedule(ScanInterval::daily);
    ASSERT_EQ(activities.scheduled().size(), 2u);
    EXPECT_TRUE(activities.scheduled()[0]->invalidated);
    scheduler.schedule(ScanInterval::manually);
    EXPECT_FALSE(scheduler.hasActivity());
    EXPECT_EQ(activities.live(), nullptr);
}

TEST(ScanScheduler, AFiringCompletesWhenItsWorkEndsOrAtOnceWithoutWork)
{
    FakeActivityScheduler activities;
    auto scheduler = std::make_unique<ScanScheduler>(activities, QStringLiteral("id"));
    scheduler->schedule(ScanInterval::hourly);

    auto idle = activities.fire();
    QCoreApplication::processEvents();
    EXPECT_EQ(*idle, std::vector{Result::finished});

    Trigger scanEnds;
    int scans = 0;
    scheduler->setOnFire([&]() -> QCoro::Task<void> {
        ++scans;
        co_await qCoro(&scanEnds, &Trigger::fired);
    });
    auto busy = activities.fire();
    QCoreApplication::processEvents();
    EXPECT_EQ(scans, 1);
    EXPECT_TRUE(busy->empty());
    scanEnds.fire();
    QCoreApplication::processEvents();
    EXPECT_EQ(*busy, std::vector{Result::finished});

    // The system may fire a block it still holds after the scheduler is gone.
    const auto held = activities.scheduled().back();
    scheduler.reset();
    auto late = std::make_shared<std::vector<Result>>();
    held->block([late](Result r) { late->push_back(r); });
    QCoreApplication::processEvents();
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(*late, std::vector{Result::finished});
}

TEST(SleepLoopActivity, FiresAfterEachIntervalUntilInvalidated)
{
    FakeClock clock;
    const auto activities = ActivityScheduler::sleepLoop(clock);
    int firings = 0;
    auto activity =
        activities->schedule({QStringLiteral("id"), true, 10s, 2s, 17}, [&](RepeatingActivity::Completion done) {
            ++firings;
            done(Result::finished);
        });
    clock.advance(9s);
    QCoreApplication::processEvents();
    EXPECT_EQ(firings, 0);
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(firings, 1);
    clock.advance(10s);
    QCoreApplication::processEvents();
    EXPECT_EQ(firings, 2);

    activity->invalidate();
    clock.advance(30s);
    QCoreApplication::processEvents();
    EXPECT_EQ(firings, 2);
    EXPECT_EQ(clock.sleepers(), 0);
}

} // namespace
} // namespace quillmoss::test
