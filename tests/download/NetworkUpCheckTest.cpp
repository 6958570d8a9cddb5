#include "download/NetworkUpCheck.h"

#include "support/FakeClock.h"
#include "support/FakeNetworkPath.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

// Runs one check to its first suspension and keeps its answer when it comes.
class PendingCheck
{
public:
    PendingCheck(FakeNetworkPath &path, FakeClock &clock, std::chrono::seconds wait, CancelToken cancel = {})
        : m_task(run(path.maker(), clock, wait, std::move(cancel)))
    {}
    const std::optional<bool> &answer() const { return m_answer; }

private:
    QCoro::Task<void> run(NetworkPathMonitorMaker maker, FakeClock &clock, std::chrono::seconds wait,
                          CancelToken cancel)
    {
        m_answer = co_await SparkleInstall::isUp(std::move(maker), clock, wait, std::move(cancel));
    }

    std::optional<bool> m_answer;
    QCoro::Task<void> m_task;
};

void drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(NetworkUpCheck, WithoutWaitingTheFirstReportAnswers)
{
    const struct {
        std::optional<bool> current;
        bool up;
    } cases[] = {{true, true}, {false, false}};
    for (const auto &c : cases) {
        FakeClock clock;
        FakeNetworkPath path;
        path.current = c.current;
        PendingCheck check(path, clock, 0s);
        drain();
        EXPECT_EQ(check.answer(), c.up);
        EXPECT_EQ(path.started, 1);
        EXPECT_EQ(path.stopped, 1);
        EXPECT_EQ(clock.sleepers(), 0);
    }
}

TEST(NetworkUpCheck, APathThatNeverReportsIsDownAfterTwoSeconds)
{
    for (const std::chrono::seconds wait : {0s, 1s}) {
        FakeClock clock;
        FakeNetworkPath path;
        PendingCheck check(path, clock, wait);
        clock.advance(1999ms);
        drain();
        EXPECT_FALSE(check.answer());
        clock.advance(1ms);
        drain();
        EXPECT_EQ(check.answer(), false);
        EXPECT_EQ(path.stopped, 1);
    }
}

TEST(NetworkUpCheck, WhileWaitingOnlyASatisfiedPathAnswers)
{
    FakeClock clock;
    FakeNetworkPath path;
    path.current = false;
    PendingCheck check(path, clock, 5s);
    drain();
    EXPECT_FALSE(check.answer());
    clock.advance(3s);
    path.report(true);
    drain();
    EXPECT_EQ(check.answer(), true);
    EXPECT_EQ(path.stopped, 1);

    // A longer wait than the minimum is kept in full.
    path.report(false);
    PendingCheck late(path, clock, 5s);
    clock.advance(4s);
    drain();
    EXPECT_FALSE(late.answer());
    clock.advance(1s);
    drain();
    EXPECT_EQ(late.answer(), false);
}

TEST(NetworkUpCheck, ACancelledCheckIsDown)
{
    FakeClock clock;
    FakeNetworkPath path;
    CancelSource source;
    PendingCheck check(path, clock, 5s, source.get_token());
    source.request_stop();
    drain();
    EXPECT_EQ(check.answer(), false);
    EXPECT_EQ(path.stopped, 1);
}
