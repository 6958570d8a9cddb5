#pragma once

#include "installer/BrewProcess.h"
#include "support/Eventually.h"
#include "support/FakeBrew.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace quillmoss::test {

// One brew run as a test watches it: what it reported while running, and its answer once it
// ended.
struct WatchedBrewRun {
    QList<std::pair<qint64, qint64>> progress;
    int stages = 0;
    std::optional<Result<BrewRunResult, UpdateFailure>> result;

    bool ended() const { return result.has_value(); }
};

// Runs brew commands against a fake brew, with the run's watchers on a fake clock. The clock
// starts at the real time, so the files brew really writes count as this run's.
class BrewRunFixture : public ::testing::Test
{
protected:
    std::shared_ptr<WatchedBrewRun> start(QStringList arguments, qint64 expectedBytes,
                                          std::shared_ptr<AskpassSession> askpass = {}, CancelToken cancel = {})
    {
        auto run = std::make_shared<WatchedBrewRun>();
        BrewCommand command;
        command.brewPath = brew.path();
        command.arguments = std::move(arguments);
        command.expectedBytes = expectedBytes;
        command.progress = [run](qint64 received, qint64 total) { run->progress.append({received, total}); };
        command.stage = [run](UpdateStage) { ++run->stages; };
        command.askpass = std::move(askpass);
        command.appName = QStringLiteral("Example");
        m_running.push_back(keep(BrewProcess::run(std::move(command), clock, std::move(cancel)), run));
        return run;
    }

    // Waits for the run's end; a run that never ends fails the test.
    static void finish(const WatchedBrewRun &run)
    {
        ASSERT_TRUE(eventually([&] { return run.ended(); })) << "brew is still running";
    }

    BrewRunResult runToEnd(QStringList arguments, qint64 expectedBytes = 0,
                           std::shared_ptr<AskpassSession> askpass = {}, WatchedBrewRun *seen = nullptr)
    {
        auto run = start(std::move(arguments), expectedBytes, std::move(askpass));
        finish(*run);
        if (seen)
            *seen = *run;
        if (!run->ended() || !*run->result) {
            ADD_FAILURE() << "the run failed";
            return {};
        }
        return **run->result;
    }

    // Moves the fake clock on and waits until the run's woken watchers have looked and gone
    // back to sleep (or the run has ended).
    void advance(std::chrono::milliseconds step, const WatchedBrewRun &run)
    {
        clock.advance(step);
        EXPECT_TRUE(eventually([&] { return run.ended() || clock.waiting() == 2; }));
    }

    FakeClock clock{QDateTime::currentDateTimeUtc()};
    FakeBrew brew;

private:
    static QCoro::Task<void> keep(QCoro::Task<Result<BrewRunResult, UpdateFailure>> task,
                                  std::shared_ptr<WatchedBrewRun> run)
    {
        run->result.emplace(co_await task);
    }

    std::vector<QCoro::Task<void>> m_running;
};

} // namespace quillmoss::test
