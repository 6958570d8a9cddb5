#include "queue/InstallWait.h"
#include "queue/CommittedInstalls.h"
#include "queue/JobCells.h"
#include "queue/JobProgress.h"
#include "queue/JobTasks.h"
#include "queue/QueueLog.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/ScriptedInstaller.h"

#include <QThreadPool>

#include <chrono>
#include <variant>

using namespace std::chrono_literals;

namespace quillmoss::test {
namespace {

using Step = ScriptedInstaller::Step;
using Outcome = Result<void, UpdateFailure>;

const QString appID = QStringLiteral("com.example.Example");

bool isInstallError(const Outcome &outcome, InstallError::Case kind)
{
    if (outcome)
        return false;
    const auto *error = std::get_if<InstallError>(&outcome.error());
    return error && error->kind == kind;
}

// Example.app 1.0 in /Applications with 2.0 offered; its install is played by a script on the
// fake clock while the real wait, watchdog and bundle reads run around it.
class InstallWaitTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        model = makeModel();
        freshJob();
    }

    // Example.app back at 1.0 and nothing of an earlier job left, for one case of a table.
    void freshJob()
    {
        outcome.reset();
        endedAt.reset();
        endings = 0;
        const QString bundle = AppBundleBuilder(QStringLiteral("Example"))
                                   .identifier(appID)
                                   .shortVersion(QStringLiteral("1.0"))
                                   .build(systemRoot() + QStringLiteral("/Applications"));
        const std::optional<InstalledApp> app = scanner.readApp(QUrl::fromLocalFile(bundle), false);
        ASSERT_TRUE(app);
        record.app = *app;
        AvailableUpdate update;
        update.shortVersion = QStringLiteral("2.0");
        update.via = UpdateSource::sparkle;
        record.update = update;
        model->setJobs({UpdateJob{appID, QStringLiteral("Example"), 0, 0, LoaderCellState::downloading}});
    }

    // Starts the job's install and its wait, as the job body does; times are told from here.
    void start(QList<Step> steps, CancelToken job = {})
    {
        startedAt = clock.monotonicNow();
        installer.script(appID, std::move(steps));
        cells = std::make_shared<JobCells>(clock.monotonicNow());
        progress.emplace(*model, appID, cells, committed, clock);
        install =
            jobInstallTask(installer, record, {}, {progress->progressCallback(), progress->stageCallback(), {}}, cells);
        model->jobWork().insert(appID, install.task);
        InstallWait::Services services{*model, scanner, clock, committed};
        (void)keepOutcome(jobWaitTask(services, install, appID, record, cells, std::move(job)));
        settleEvents();
    }

    QCoro::Task<void> keepOutcome(QCoro::Task<Outcome> wait)
    {
        Outcome ended = co_await wait;
        ++endings;
        endedAt = clock.monotonicNow();
        outcome.emplace(std::move(ended));
    }

    // Turns the event loop and lets a bundle read on the thread pool land, until nothing that
    // the last step of the clock woke is left to run.
    static void settleEvents()
    {
        for (int round = 0; round < 8; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            drainEvents();
        }
    }

    // Moves the clock a second at a time, as far as `span` or until the wait ended.
    void runFor(std::chrono::seconds span)
    {
        for (auto passed = 0s; passed < span && !outcome; passed += 1s) {
            clock.advance(1s);
            settleEvents();
        }
    }

    std::chrono::seconds endSecond() const
    {
        return std::chrono::duration_cast<std::chrono::seconds>(*endedAt - startedAt);
    }

    // The user's cancellation as it reaches a job: its install task, and the wait's closure.
    void cancelByUser()
    {
        model->jobWork().value(appID).cancel();
        model->cancelWaits().value(appID)();
        settleEvents();
    }

    std::unique_ptr<QuillmossModel> model;
    AppRecord record;
    ScriptedInstaller installer{clock, scanner};
    CommittedInstalls committed;
    std::shared_ptr<JobCells> cells;
    std::optional<JobProgress> progress;
    JobInstall install;
    std::optional<Outcome> outcome;
    std::chrono::nanoseconds startedAt{0};
    std::optional<std::chrono::nanoseconds> endedAt;
    int endings = 0;
};

TEST_F(InstallWaitTest, AnInstallThatEndsFirstDecidesAtOnceAndTheWatchdogNeverTicks)
{
    start({ScriptedInstaller::Wait{10s}, ScriptedInstaller::WriteVersion{QStringLiteral("2.0")},
           ScriptedInstaller::ReturnApp{}});
    runFor(60s);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(endSecond(), 10s);
    ASSERT_TRUE(cells->installedApp());
    EXPECT_EQ(cells->installedApp()->shortVersion, QStringLiteral("2.0"));
    EXPECT_FALSE(installer.cancelRequested(appID));

    // The watchdog asked for its first tick and was ended before it: nothing sleeps any more.
    const auto &asked = clock.sleepsAsked();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::chrono::milliseconds(InstallWait::tick)), 1);
    clock.advance(InstallWait::stallLimit * 2);
    settleEvents();
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST_F(InstallWaitTest, AFailedInstallEndsTheWaitWithItsOwnErrorAndLeavesNoApp)
{
    start({ScriptedInstaller::Wait{20s},
           ScriptedInstaller::Fail{SparkleInstall::Failure(SparkleInstall::Failure::Case::teamMismatch)}});
    runFor(1min);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(endSecond(), 20s);
    ASSERT_FALSE(*outcome);
    const auto *failure = std::get_if<SparkleInstall::Failure>(&outcome->error());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, SparkleInstall::Failure::Case::teamMismatch);
    EXPECT_FALSE(cells->installedApp());
}

TEST_F(InstallWaitTest, TheWatchdogStopsOnlyInstallsStillForTooLongAndFinishesThoseAlreadyOnDisk)
{
    QList<Step> steadyDownload;
    for (int report = 1; report <= 2400; ++report) {
        steadyDownload.append(ScriptedInstaller::Bytes{report * 1000, 2'400'000});
        steadyDownload.append(ScriptedInstaller::Wait{3s});
    }
    steadyDownload.append(ScriptedInstaller::ReturnApp{});

    struct Case {
        const char *name;
        QList<Step> steps;
        std::chrono::seconds endsAt;
        std::optional<InstallError::Case> failure;
        bool installCancelled;
        const char *logLine;
    };
    const Case cases[] = {
        {"bytes every few seconds for two hours", steadyDownload, 7200s, std::nullopt, false, nullptr},
        {"silent for an hour before installing",
         {ScriptedInstaller::Wait{4h}},
         3600s,
         InstallError::Case::stalled,
         true,
         "Install of Example made no progress for 3600s; stopping it"},
        {"silent for 3700 s after the install began",
         {ScriptedInstaller::Stage{UpdateStage::installing}, ScriptedInstaller::Wait{3700s},
          ScriptedInstaller::ReturnApp{}},
         3700s,
         std::nullopt,
         false,
         nullptr},
        {"silent for three hours after the install began",
         {ScriptedInstaller::Stage{UpdateStage::installing}, ScriptedInstaller::Wait{4h}},
         10800s,
         InstallError::Case::stalled,
         true,
         "Install of Example made no progress for 10800s; stopping it"},
        {"the new version on disk five minutes into a silent install",
         {ScriptedInstaller::Wait{300s}, ScriptedInstaller::WriteVersion{QStringLiteral("2.0")},
          ScriptedInstaller::Wait{4h}},
         // The install's sleep was asked first, so it writes before the tick of the same second looks.
         300s,
         std::nullopt,
         true,
         "Example is already at the new release while its install sits still; finishing it"},
        {"the old version still on disk", {ScriptedInstaller::Wait{900s}}, 900s, std::nullopt, false, nullptr},
        {"a version short of the offered one on disk",
         {ScriptedInstaller::Wait{200s}, ScriptedInstaller::WriteVersion{QStringLiteral("1.5")},
          ScriptedInstaller::Wait{700s}},
         900s,
         std::nullopt,
         false,
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshJob();
        LogCapture log;
        start(c.steps);
        runFor(4h);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(endSecond(), c.endsAt);
        if (c.failure)
            EXPECT_TRUE(isInstallError(*outcome, *c.failure));
        else
            EXPECT_TRUE(*outcome);
        EXPECT_EQ(installer.cancelRequested(appID), c.installCancelled);
        if (c.logLine)
            EXPECT_TRUE(log.contains(lcQueue(), c.failure ? QtCriticalMsg : QtInfoMsg, QString::fromUtf8(c.logLine)));
        else
            EXPECT_FALSE(log.contains(lcQueue(), QtCriticalMsg, u"made no progress"));
    }
}

TEST_F(InstallWaitTest, ACancellationGivesTheInstallAGraceToEndFirst)
{
    struct Case {
        const char *name;
        QList<Step> steps;
        std::chrono::seconds endsAt;
        std::optional<InstallError::Case> failure;
        // What still sleeps once the wait ended: only an install that ignored the cancel.
        int sleepersLeft;
    };
    const Case cases[] = {
        {"the install honours it", {ScriptedInstaller::Wait{1h}}, 0s, InstallError::Case::cancelled, 0},
        {"the install ends within the grace",
         {ScriptedInstaller::IgnoreCancel{3s}, ScriptedInstaller::ReturnApp{}},
         3s,
         std::nullopt,
         0},
        {"the install ignores it", {ScriptedInstaller::IgnoreCancel{1h}}, 5s, InstallError::Case::cancelled, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshJob();
        start(c.steps);
        cancelByUser();
        runFor(1min);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(endSecond(), c.endsAt);
        if (c.failure)
            EXPECT_TRUE(isInstallError(*outcome, *c.failure));
        else
            EXPECT_TRUE(*outcome);
        EXPECT_EQ(endings, 1);
        // A grace left sleeping would wake into a queue that may be gone.
        EXPECT_EQ(clock.sleepers(), c.sleepersLeft);
    }
}

TEST_F(InstallWaitTest, AnInstallFailingJustAsTheGraceEndsGivesOneOutcome)
{
    const UpdateFailure broken = OtherFailure{QStringLiteral("the disk went away")};
    start({ScriptedInstaller::IgnoreCancel{InstallWait::cancelGrace}, ScriptedInstaller::Fail{broken}});
    cancelByUser();
    runFor(1min);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(endSecond(), InstallWait::cancelGrace);
    ASSERT_FALSE(*outcome);
    const bool installs = std::holds_alternative<OtherFailure>(outcome->error());
    EXPECT_TRUE(installs || isInstallError(*outcome, InstallError::Case::cancelled));
}

TEST_F(InstallWaitTest, CancellingTheJobItselfCancelsTheInstall)
{
    CancelSource job;
    start({ScriptedInstaller::Wait{1h}}, job.get_token());
    job.request_stop();
    settleEvents();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(isInstallError(*outcome, InstallError::Case::cancelled));
    EXPECT_TRUE(installer.cancelRequested(appID));
}

TEST_F(InstallWaitTest, TheDiskCheckCountsOnlyAChangedBundleAtTheOfferedVersion)
{
    struct Case {
        const char *name;
        std::optional<QString> versionOnDisk;
        bool bundleThere;
        bool reached;
    };
    const Case cases[] = {
        {"unchanged", std::nullopt, true, false},
        {"short of the offer", QStringLiteral("1.5"), true, false},
        {"at the offer", QStringLiteral("2.0"), true, true},
        {"past the offer", QStringLiteral("2.1"), true, true},
        {"unreadable", std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshJob();
        if (c.versionOnDisk)
            AppBundleBuilder(QStringLiteral("Example"))
                .identifier(appID)
                .shortVersion(*c.versionOnDisk)
                .build(systemRoot() + QStringLiteral("/Applications"));
        const QUrl path =
            c.bundleThere ? record.app.path : QUrl::fromLocalFile(testRoot() + QStringLiteral("/Gone.app"));
        EXPECT_EQ(QCoro::waitFor(InstallWait::checkReachedRelease(scanner, path, record, false, *record.update)),
                  c.reached);
    }
}

} // namespace
} // namespace quillmoss::test
