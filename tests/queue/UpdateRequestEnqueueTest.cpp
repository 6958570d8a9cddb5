#include "queue/QueueLog.h"
#include "queue/UpdateRequestFixture.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <span>

using namespace quillmoss;
using namespace quillmoss::test;
using JobTrigger = HistoryEntry::Trigger;

namespace {

SecretPointer secret(const QByteArray &text)
{
    return std::make_shared<Secret>(std::span<const char>(text.constData(), std::size_t(text.size())));
}

bool hasLine(const LogCapture &log, QStringView fragment)
{
    return log.contains(lcQueue(), QtInfoMsg, fragment);
}

} // namespace

TEST_F(UpdateRequestTest, EnqueueAddsQueuedRowsWithTheirSizeTriggerAndAttendance)
{
    AppRecord sized = makeRecord(QStringLiteral("com.example.sized"), QStringLiteral("2.0"));
    sized.update->downloadSize = 1234;
    sized.app.name = QStringLiteral("Sized");
    const AppRecord unsized = makeRecord(QStringLiteral("com.example.unsized"), QStringLiteral("2.0"));
    const AppRecord watched = makeRecord(QStringLiteral("com.example.watched"), QStringLiteral("2.0"));
    model->setAttendedIDs({QStringLiteral("com.example.unsized")});

    LogCapture log;
    queue->enqueue({sized, unsized}, JobTrigger::automatic);
    queue->enqueue({watched}, JobTrigger::security, true);

    const QuillmossModel::Jobs jobs = model->jobs();
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs[0].id, QStringLiteral("com.example.sized"));
    EXPECT_EQ(jobs[0].appName, QStringLiteral("Sized"));
    EXPECT_EQ(jobs[0].totalBytes, 1234);
    EXPECT_EQ(jobs[1].totalBytes, 60000000);
    for (const UpdateJob &job : jobs) {
        EXPECT_EQ(job.receivedBytes, 0);
        EXPECT_EQ(job.state, LoaderCellState::queued);
    }
    EXPECT_EQ(model->triggers().value(QStringLiteral("com.example.sized")), JobTrigger::automatic);
    EXPECT_EQ(model->triggers().value(QStringLiteral("com.example.watched")), JobTrigger::security);
    // An automatic job runs unattended even when an earlier one of the app was watched.
    EXPECT_EQ(model->attendedIDs(), IdSet{QStringLiteral("com.example.watched")});
    EXPECT_TRUE(hasLine(log, u"Enqueuing 2 update(s): com.example.sized, com.example.unsized"));
    EXPECT_TRUE(hasLine(log, u"Enqueuing 1 update(s): com.example.watched"));

    // The user's own request is attended unless told otherwise.
    queue->enqueue({makeRecord(QStringLiteral("com.example.mine"), QStringLiteral("2.0"))}, JobTrigger::you);
    queue->enqueue({makeRecord(QStringLiteral("com.example.told"), QStringLiteral("2.0"))}, JobTrigger::you, false);
    EXPECT_TRUE(model->attendedIDs().contains(QStringLiteral("com.example.mine")));
    EXPECT_FALSE(model->attendedIDs().contains(QStringLiteral("com.example.told")));
}

TEST_F(UpdateRequestTest, EnqueueTakesOnlyAppsThatMayBeQueued)
{
    AppRecord takeOver = makeRecord(QStringLiteral("com.example.takeover"), QStringLiteral("2.0"));
    takeOver.update->takesOverCopy = true;
    AppRecord allowed = makeRecord(QStringLiteral("com.example.allowed"), QStringLiteral("2.0"));
    allowed.update->takesOverCopy = true;
    model->setTakeOverIDs({QStringLiteral("com.example.allowed")});
    const AppRecord noUpdate = makeRecord(QStringLiteral("com.example.noupdate"));
    const AppRecord updated = makeRecord(QStringLiteral("com.example.updated"), QStringLiteral("2.0"));
    model->setUpdatedIDs({updated.id()});
    const AppRecord failed = makeRecord(QStringLiteral("com.example.failed"), QStringLiteral("2.0"));
    failWith(failed.id(), false, false);
    const AppRecord restoring = makeRecord(QStringLiteral("com.example.restoring"), QStringLiteral("2.0"));
    const AppRecord backingUp = makeRecord(QStringLiteral("com.example.backingup"), QStringLiteral("2.0"));
    model->setDataBusyIDs({restoring.id(), backingUp.id()});
    model->setRestoringData(true);
    const AppRecord plain = makeRecord(QStringLiteral("com.example.plain"), QStringLiteral("2.0"));

    // The busy data of an app only keeps it out while a restore runs: a backup alone does not.
    queue->enqueue({takeOver, allowed, noUpdate, updated, failed, restoring, plain, plain}, JobTrigger::you);
    EXPECT_EQ(jobIDs(), (QStringList{allowed.id(), plain.id()}));
    model->setRestoringData(false);
    queue->enqueue({backingUp}, JobTrigger::you);
    EXPECT_EQ(jobIDs(), (QStringList{allowed.id(), plain.id(), backingUp.id()}));
}

TEST_F(UpdateRequestTest, AnAppWithAnyRowIsNotQueuedLoggedOrStarted)
{
    const AppRecord app = makeRecord(QStringLiteral("com.example.done"), QStringLiteral("2.0"));
    for (const LoaderCellState state :
         {LoaderCellState::installed, LoaderCellState::installing, LoaderCellState::downloading}) {
        model->setJobs({UpdateJob{app.id(), QStringLiteral("Done"), 10, 10, state}});
        LogCapture log;
        queue->enqueue({app}, JobTrigger::you);
        EXPECT_EQ(model->jobs().size(), 1);
        EXPECT_FALSE(hasLine(log, u"Enqueuing"));
        EXPECT_FALSE(runStarted());
    }
}

TEST_F(UpdateRequestTest, NothingIsQueuedWhileARollbackRuns)
{
    list({makeRecord(QStringLiteral("com.example.a"), QStringLiteral("2.0"))});
    model->setRollbackJob(RollbackJob{QStringLiteral("com.example.b"), QStringLiteral("B")});
    model->setLastError(QStringLiteral("earlier"));
    queue->enqueue(model->records(), JobTrigger::you);
    queue->updateApp(model->records().first());
    queue->updateSelected(model->records());
    queue->updateAll();
    EXPECT_TRUE(model->jobs().isEmpty());
    EXPECT_FALSE(runStarted());
    EXPECT_EQ(model->lastError(), QStringLiteral("earlier"));
    EXPECT_TRUE(urlOpener.asked.isEmpty());
}

TEST_F(UpdateRequestTest, StartInstallsStartsOneRunWithAPasswordSessionUnlessPaused)
{
    model->setInstallsPaused(true);
    queue->startInstalls();
    EXPECT_FALSE(runStarted());

    model->setInstallsPaused(false);
    QStringList prompted;
    queue->setAskpassPrompt([&](QString appName, bool retry, CancelToken) -> QCoro::Task<SecretPointer> {
        prompted.append(appName + (retry ? QStringLiteral(" again") : QString()));
        co_return secret("hunter2");
    });
    queue->startInstalls();
    const std::shared_ptr<AskpassSession> session = model->askpassSession();
    const TaskHandle run = model->installTask();
    ASSERT_TRUE(session);
    ASSERT_TRUE(run);

    // A second start while the run goes leaves it and its session alone.
    queue->startInstalls();
    EXPECT_EQ(model->askpassSession(), session);
    EXPECT_EQ(model->installTask(), run);

    // The session asks the user through the prompt src/app handed in.
    (void)session->password(7, QStringLiteral("Notekeeper"));
    EXPECT_EQ(prompted, QStringList{QStringLiteral("Notekeeper")});

    // The run takes its turn after the caller is done, and ends its session when it ends.
    ASSERT_TRUE(eventually([&] { return run.isFinished(); }));
    const SecretPointer after = settle(session->password(8, QStringLiteral("Notekeeper")));
    EXPECT_FALSE(after);
    EXPECT_EQ(prompted.size(), 1);
}

TEST_F(UpdateRequestTest, TheAskpassPromptIsTheOneHandedInAndWithoutOneAnswersCancelled)
{
    EXPECT_FALSE(settle(queue->askpassPrompt(QStringLiteral("Notekeeper"), false, {})));

    QStringList asked;
    queue->setAskpassPrompt([&](QString appName, bool retry, CancelToken) -> QCoro::Task<SecretPointer> {
        asked.append(appName + (retry ? QStringLiteral(" again") : QString()));
        co_return secret("hunter2");
    });
    const SecretPointer answer = settle(queue->askpassPrompt(QStringLiteral("Notekeeper"), true, {}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->size(), 7u);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Notekeeper again")});
}
