#include "core/ProcessRunner.h"
#include "helper/HelperService.h"
#include "helper/StoreToolWatchdog.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

using namespace quillmoss;
using namespace Qt::StringLiterals;

TEST(StoreRuns, CancelStopsOnlyARunThatIsNotInstalling)
{
    HelperService service(SystemPaths(test::systemRoot()));
    EXPECT_FALSE(service.cancelStoreUpdate(42)) << "no run";

    // A real process in a group of its own, standing in for the App Store tool.
    std::atomic<qint64> pid = 0;
    ProcessRequest request;
    request.program = u"/bin/sleep"_s;
    request.arguments = {u"30"_s};
    request.onStarted = [&pid](qint64 started) { pid = started; };
    auto running = ProcessRunner::run(std::move(request));
    ASSERT_GT(pid.load(), 0);

    const auto seven = service.storeRuns().add(7, pid_t(pid.load()));
    const auto eight = service.storeRuns().add(8, pid_t(pid.load()));
    EXPECT_TRUE(service.storeRuns().markInstalling(*eight));
    EXPECT_FALSE(service.cancelStoreUpdate(8)) << "installing";
    EXPECT_FALSE(service.cancelStoreUpdate(42)) << "another id";
    EXPECT_TRUE(service.cancelStoreUpdate(7));
    const ProcessResult ended = test::settle(std::move(running));
    EXPECT_EQ(ended.outcome, ProcessResult::Outcome::crashed);
    EXPECT_EQ(ended.signal, SIGTERM);

    EXPECT_FALSE(service.storeRuns().markInstalling(*seven)) << "a cancelled run does not install";
    EXPECT_TRUE(service.storeRuns().remove(7, seven));
    EXPECT_FALSE(service.storeRuns().remove(8, eight));
    EXPECT_FALSE(service.cancelStoreUpdate(7)) << "deregistered";
}

TEST(StoreRuns, ARunTouchesOnlyItsOwnEntry)
{
    StoreRuns runs;
    // Process ids that no process leads: a stray signal reaches nobody.
    const auto earlier = runs.add(5, 0);
    const auto later = runs.add(5, 0);

    EXPECT_TRUE(runs.markInstalling(*earlier));
    EXPECT_TRUE(runs.cancel(5)) << "the later run is not installing";
    EXPECT_FALSE(runs.remove(5, earlier)) << "the earlier run was never cancelled";
    EXPECT_TRUE(runs.cancel(5)) << "the later run is still registered";
    EXPECT_TRUE(runs.remove(5, later));
    EXPECT_FALSE(runs.cancel(5)) << "deregistered";
}

TEST(StoreRuns, TheWatchdogStopsOnlyASilentRunThatIsNotInstalling)
{
    StoreRuns runs;
    const auto run = runs.add(9, 0);
    EXPECT_FALSE(runs.stopIfSilent(*run, std::chrono::hours(1)));
    EXPECT_TRUE(runs.stopIfSilent(*run, std::chrono::steady_clock::duration(-1)));
    run->noteOutput();
    EXPECT_LT(run->silence(), std::chrono::minutes(1));
    EXPECT_TRUE(runs.markInstalling(*run));
    EXPECT_FALSE(runs.stopIfSilent(*run, std::chrono::steady_clock::duration(-1))) << "installing";
}

// What the helper runs with unless its command line says otherwise: a tool that says nothing
// for a quarter of an hour is taken for hung, and that is seen within half a minute.
TEST(StoreRuns, TheWatchdogLooksEveryHalfMinuteForAQuarterHourOfSilence)
{
    const StoreToolWatch watch;
    EXPECT_EQ(watch.tick, std::chrono::seconds(30));
    EXPECT_EQ(watch.silenceLimit, std::chrono::seconds(900));
}
