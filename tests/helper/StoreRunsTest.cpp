#include "core/ProcessRunner.h"
#include "helper/HelperService.h"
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

    service.storeRuns().add(7, pid_t(pid.load()));
    service.storeRuns().add(8, pid_t(pid.load()));
    EXPECT_TRUE(service.storeRuns().markInstalling(8));
    EXPECT_FALSE(service.cancelStoreUpdate(8)) << "installing";
    EXPECT_FALSE(service.cancelStoreUpdate(42)) << "another id";
    EXPECT_TRUE(service.cancelStoreUpdate(7));
    const ProcessResult ended = test::settle(std::move(running));
    EXPECT_EQ(ended.outcome, ProcessResult::Outcome::crashed);
    EXPECT_EQ(ended.signal, SIGTERM);

    EXPECT_FALSE(service.storeRuns().markInstalling(7)) << "a cancelled run does not install";
    EXPECT_TRUE(service.storeRuns().remove(7));
    EXPECT_FALSE(service.storeRuns().remove(8));
    EXPECT_FALSE(service.cancelStoreUpdate(7)) << "deregistered";
}
