#include "queue/InstallRunFixture.h"
#include "queue/QueueLog.h"
#include "support/LogCapture.h"
#include "support/Printers.h"

#include <chrono>

using namespace std::chrono_literals;

namespace quillmoss::test {
namespace {

using Trigger = HistoryEntry::Trigger;

class CancelJobTest : public InstallRunTest
{
protected:
    static UpdateJob job(const QString &id, LoaderCellState state) { return UpdateJob{id, id, 1000, 100, state}; }
};

TEST_F(CancelJobTest, AWaitingJobGoesWithItsTriggerAndLeavesNoHistory)
{
    const LogCapture log;
    const QString first = QStringLiteral("com.example.First");
    const QString second = QStringLiteral("com.example.Second");
    model->setJobs({job(first, LoaderCellState::queued), job(second, LoaderCellState::queued)});
    model->setTriggers({{first, Trigger::you}, {second, Trigger::automatic}});

    EXPECT_FALSE(queue->canCancel(QStringLiteral("com.example.Absent")));
    queue->cancelUpdate(QStringLiteral("com.example.Absent"));
    EXPECT_TRUE(log.lines().isEmpty()) << "an absent job: nothing to say";

    ASSERT_TRUE(queue->canCancel(first));
    queue->cancelUpdate(first);
    ASSERT_EQ(model->jobs().size(), 1);
    EXPECT_EQ(model->jobs().front().id, second);
    EXPECT_EQ(model->triggers(), (QuillmossModel::TriggerMap{{second, Trigger::automatic}}));
    EXPECT_TRUE(model->cancelledByUser().isEmpty()) << "nothing ran that must learn of it";
    EXPECT_TRUE(history->entries().isEmpty());
    EXPECT_TRUE(log.contains(lcQueue(), QtInfoMsg, u"User cancelled the update of com.example.First"));
    EXPECT_EQ(log.lines().size(), 1);
}

// The user cancels while the job downloads: its row goes at once, and the job ends as a
// cancellation, not a failure, at the latest when the grace runs out, whether the install
// stops when told or goes on regardless.
TEST_F(CancelJobTest, ADownloadingJobEndsCancelledWithinTheGrace)
{
    const struct {
        const char *name;
        ScriptedInstaller::Step rest;
        std::chrono::seconds atMost;
    } cases[] = {
        {"stops when told", ScriptedInstaller::Wait{3600s}, 1s},
        {"ignores it", ScriptedInstaller::IgnoreCancel{3600s}, 5s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeQueue(sixteenGiB);
        const AppRecord record = app(QStringLiteral("Fetched"));
        installer.script(record.id(), {ScriptedInstaller::Bytes{100, 1000}, c.rest});
        list({record}, {record});
        model->setTriggers({{record.id(), Trigger::you}});

        startRun();
        ASSERT_TRUE(runUntil([&] { return model->cancelWaits().contains(record.id()); }, 10s));
        ASSERT_EQ(row(record.id())->state, LoaderCellState::downloading);
        ASSERT_TRUE(queue->canCancel(record.id()));
        const auto cancelledAt = clock.monotonicNow();
        queue->cancelUpdate(record.id());
        EXPECT_FALSE(row(record.id())) << "the row goes at once";
        EXPECT_TRUE(model->cancelledByUser().contains(record.id()));

        ASSERT_TRUE(runUntil([&] { return !model->jobWork().contains(record.id()); }, 60s));
        EXPECT_LE(clock.monotonicNow() - cancelledAt, c.atMost);
        ASSERT_TRUE(runUntil([&] { return !running(); }));
        EXPECT_TRUE(installer.cancelRequested(record.id()));
        EXPECT_TRUE(entriesFor(record.id()).isEmpty()) << "a cancellation is no failure";
        EXPECT_FALSE(model->failed().entries.contains(record.id()));
        EXPECT_EQ(model->lastError(), std::nullopt);
        EXPECT_TRUE(model->cancelledByUser().isEmpty()) << "the result took the mark";
        EXPECT_FALSE(model->triggers().contains(record.id()));
        EXPECT_EQ(model->completionNotice(), std::nullopt);
    }
}

// A cancel the install outruns is no cancel: an install that ends within the grace, or passes
// its point of no return within it (as an App Store install does when the store refuses the
// cancel), ends the job with its own outcome, which is recorded, and leaves no mark that would
// end the app's next job at its start.
TEST_F(CancelJobTest, ACancelTheInstallOutrunsLeavesTheJobItsOwnOutcome)
{
    const struct {
        const char *name;
        QString app;
        QList<ScriptedInstaller::Step> rest;
        bool updated;
    } cases[] = {
        {"ends within the grace",
         QStringLiteral("Quick"),
         {ScriptedInstaller::IgnoreCancel{2s}, ScriptedInstaller::WriteVersion{QStringLiteral("2.0")},
          ScriptedInstaller::ReturnApp{}},
         true},
        {"installs past the grace",
         QStringLiteral("Committed"),
         {ScriptedInstaller::IgnoreCancel{1s}, ScriptedInstaller::Stage{UpdateStage::installing},
          ScriptedInstaller::IgnoreCancel{30s}, ScriptedInstaller::WriteVersion{QStringLiteral("2.0")},
          ScriptedInstaller::ReturnApp{}},
         true},
        {"fails past the grace",
         QStringLiteral("Broken"),
         {ScriptedInstaller::IgnoreCancel{1s}, ScriptedInstaller::Stage{UpdateStage::installing},
          ScriptedInstaller::IgnoreCancel{30s},
          ScriptedInstaller::Fail{InstallError::appStoreFailed(QStringLiteral("The store gave up."))}},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeQueue(sixteenGiB);
        const AppRecord record = app(c.app);
        installer.script(record.id(), QList<ScriptedInstaller::Step>{ScriptedInstaller::Bytes{100, 1000}} + c.rest);
        list({record}, {record});

        startRun();
        ASSERT_TRUE(runUntil([&] { return model->cancelWaits().contains(record.id()); }, 10s));
        queue->cancelUpdate(record.id());
        EXPECT_FALSE(row(record.id())) << "the row goes at once";
        ASSERT_TRUE(runUntil([&] { return !running(); }, 120s));

        const QList<HistoryEntry> entries = entriesFor(record.id());
        ASSERT_EQ(entries.size(), 1) << "the install's own outcome is recorded";
        EXPECT_EQ(std::holds_alternative<HistoryEntry::Outcome::Updated>(entries.front().outcome.value), c.updated);
        EXPECT_TRUE(model->cancelledByUser().isEmpty()) << "the next job of the app would end at its start";
        EXPECT_FALSE(queue->committedInstalls().contains(record.id()));
    }
}

// Past its point of no return a job holds its app until it ends, not beyond: the app's next
// download is the user's to cancel again.
TEST_F(CancelJobTest, AnEndedCommittedJobLeavesTheNextDownloadCancellable)
{
    const AppRecord record = app(QStringLiteral("Retried"));
    installer.script(record.id(), {ScriptedInstaller::Stage{UpdateStage::installing}, ScriptedInstaller::Wait{2s},
                                   ScriptedInstaller::Fail{InstallError::brewFailed(QStringLiteral("Error: boom"))}});
    list({record}, {record});
    startRun();
    ASSERT_TRUE(runUntil([&] { return !running(); }));
    ASSERT_EQ(entriesFor(record.id()).size(), 1) << "the first install failed while installing";

    installer.script(record.id(), {ScriptedInstaller::Bytes{100, 1000}, ScriptedInstaller::Wait{3600s}});
    enqueue(record.id(), record.app.name);
    startRun();
    ASSERT_TRUE(runUntil([&] { return model->cancelWaits().contains(record.id()); }, 10s));
    ASSERT_EQ(row(record.id())->state, LoaderCellState::downloading);
    EXPECT_TRUE(queue->canCancel(record.id()));
    queue->cancelUpdate(record.id());
    EXPECT_FALSE(row(record.id()));
    ASSERT_TRUE(runUntil([&] { return !running(); }));
    EXPECT_TRUE(installer.cancelRequested(record.id()));
    EXPECT_EQ(entriesFor(record.id()).size(), 1) << "a cancellation is no failure";
}

TEST_F(CancelJobTest, AnInstallingOrCommittedJobCannotBeCancelled)
{
    const QString id = QStringLiteral("com.example.Busy");
    const struct {
        const char *name;
        LoaderCellState state;
        bool committed;
    } cases[] = {
        {"installing", LoaderCellState::installing, false},
        {"downloading but committed", LoaderCellState::downloading, true},
        {"installed", LoaderCellState::installed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LogCapture log;
        model->setJobs({job(id, c.state)});
        const CommittedInstalls::Job held = queue->committedInstalls().open(id);
        if (c.committed)
            queue->committedInstalls().commit(id, held);
        const TaskHandle work = TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; });
        model->jobWork().insert(id, work);
        int waitsEnded = 0;
        model->cancelWaits().insert(id, [&waitsEnded] { ++waitsEnded; });

        EXPECT_FALSE(queue->canCancel(id));
        queue->cancelUpdate(id);
        ASSERT_EQ(model->jobs().size(), 1);
        EXPECT_EQ(model->jobs().front().state, c.state);
        EXPECT_TRUE(model->cancelledByUser().isEmpty());
        EXPECT_FALSE(work.isCancelled());
        EXPECT_EQ(waitsEnded, 0);
        EXPECT_TRUE(log.lines().isEmpty());

        (void)queue->committedInstalls().close(id, held);
        model->jobWork().remove(id);
        model->cancelWaits().remove(id);
    }
}

} // namespace
} // namespace quillmoss::test
