#include "queue/AutoPassFixture.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

class AutoQuitTest : public AutoPassTest
{
protected:
    // Moves the clock on by `step` and lets what woke run.
    void after(std::chrono::milliseconds step)
    {
        clock.advance(step);
        drainEvents();
    }
};

} // namespace

TEST_F(AutoQuitTest, AnAppTheUserAskedToUpdateOnQuitIsQueuedTwoSecondsAfterItQuits)
{
    model->setAutonomy(AutonomyLevel::nothing);
    const AppRecord app = update(QStringLiteral("asked"));
    list({app});
    model->setInstallOnQuitIDs({app.id()});

    runningApps.quit(app.id());
    EXPECT_TRUE(model->installOnQuitIDs().isEmpty());
    after(1900ms);
    EXPECT_TRUE(model->jobs().isEmpty());
    after(100ms);

    EXPECT_EQ(jobIDs(), QStringList{app.id()});
    EXPECT_EQ(triggerOf(app.id()), HistoryEntry::Trigger::onQuit);
    EXPECT_TRUE(model->attendedIDs().contains(app.id())) << "the user asked for it";
}

TEST_F(AutoQuitTest, AnAppThatUpdatedItselfWhileQuittingIsNotQueued)
{
    model->setAutonomy(AutonomyLevel::everything);
    const struct {
        const char *name;
        bool askedByUser;
    } cases[] = {{"asked to update on quit", true}, {"waiting for quit", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.askedByUser ? QStringLiteral("Asked") : QStringLiteral("Waiting");
        AppRecord app = update(name, true);
        // On disk it already carries the offered version.
        const QString bundle = AppBundleBuilder(name)
                                   .identifier(app.id())
                                   .shortVersion(QStringLiteral("1.1"))
                                   .build(systemRoot() + QStringLiteral("/Applications"));
        app.app.path = QUrl::fromLocalFile(bundle);
        list({app});
        if (c.askedByUser)
            model->setInstallOnQuitIDs({app.id()});
        else
            model->setWaitingForQuitIDs({app.id()});

        runningApps.quit(app.id());
        after(4s);

        EXPECT_TRUE(model->jobs().isEmpty());
        EXPECT_FALSE(model->recordsByID().value(app.id()).update);
    }
}

TEST_F(AutoQuitTest, AWaitingSecurityFixIsQueuedAsOnQuitAfterItsAppQuits)
{
    model->setAutonomy(AutonomyLevel::securityOnly);
    const AppRecord app = openApp(QStringLiteral("Guarded"), true);
    list({app});
    queue->autoUpdatePass();
    ASSERT_EQ(model->waitingForQuitIDs(), IdSet{app.id()});
    ASSERT_TRUE(model->jobs().isEmpty());

    quitApp(app);
    EXPECT_EQ(model->justQuitIDs(), IdSet{app.id()});
    after(3s);
    EXPECT_TRUE(model->jobs().isEmpty());
    after(1s);

    EXPECT_EQ(jobIDs(), QStringList{app.id()});
    EXPECT_EQ(triggerOf(app.id()), HistoryEntry::Trigger::onQuit);
    EXPECT_FALSE(model->attendedIDs().contains(app.id()));
    EXPECT_TRUE(model->justQuitIDs().isEmpty());
    EXPECT_TRUE(model->waitingForQuitIDs().isEmpty());
}

TEST_F(AutoQuitTest, WithoutUpdateOnQuitAQuittingAppIsOnlyReadAgain)
{
    model->setAutonomy(AutonomyLevel::everything);
    const AppRecord app = update(QStringLiteral("waiting"));
    list({app});
    model->setWaitingForQuitIDs({app.id()});
    model->setUpdateOnQuit(false);
    const size_t asked = clock.sleepsAsked().size();
    const int passes = autoUpdatePasses;

    runningApps.quit(app.id());
    after(5s);

    const std::vector<std::chrono::milliseconds> sleeps(clock.sleepsAsked().begin() + asked, clock.sleepsAsked().end());
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>{3s});
    EXPECT_EQ(autoUpdatePasses, passes);
    EXPECT_TRUE(model->justQuitIDs().isEmpty());
    EXPECT_TRUE(model->jobs().isEmpty());
}

TEST_F(AutoQuitTest, AQuietHoursWakeWhoseTimeHasPassedRunsThePassAfterASecond)
{
    model->setAutonomy(AutonomyLevel::everything);
    setQuietHours(true);
    list({update(QStringLiteral("plain"))});
    // The Mac slept through the start of quiet hours.
    clock.setNow(local(2026, 1, 14, 23, 40));
    const TaskHandle wake = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<void> {
        QPointer<UpdateQueue> weak(queue.get());
        co_await UpdateQueue::wakeForQuietHours(std::move(weak), local(2026, 1, 14, 23), std::move(cancel));
    });
    EXPECT_EQ(clock.sleepsAsked().back(), std::chrono::milliseconds(1s));
    EXPECT_TRUE(model->jobs().isEmpty());

    after(1s);
    EXPECT_EQ(jobIDs(), QStringList{QStringLiteral("com.example.plain")});
    EXPECT_TRUE(wake.isFinished());
}

TEST_F(AutoQuitTest, ACancelledOrOrphanedTimerDoesNothing)
{
    model->setAutonomy(AutonomyLevel::everything);
    setQuietHours(true);
    list({update(QStringLiteral("plain"))});
    queue->autoUpdatePass();
    const TaskHandle first = queue->quietWake();
    ASSERT_TRUE(first);

    // Each pass that finds a candidate waiting arms a new wake in place of the last.
    queue->autoUpdatePass();
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(queue->quietWake() == first);

    queue->pauseAutoUpdates(PauseLength::hour);
    queue.reset();
    after(12h);
    EXPECT_TRUE(model->jobs().isEmpty());
    EXPECT_EQ(model->autoPausedUntil().has_value(), true) << "nobody left to resume";
}
