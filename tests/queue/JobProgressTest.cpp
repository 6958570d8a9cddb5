#include "queue/JobProgress.h"
#include "queue/CommittedInstalls.h"
#include "queue/JobCells.h"
#include "support/Eventually.h"
#include "support/ModelFixture.h"

#include <QSignalSpy>

#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace quillmoss::test {
namespace {

const QString appID = QStringLiteral("com.example.editor");

class JobProgressTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        model = makeModel();
        freshJob();
    }

    // One queued row of the app and a new job for it.
    void freshJob()
    {
        progress.reset();
        model->setJobs({UpdateJob{appID, QStringLiteral("Editor"), 0, 0, LoaderCellState::downloading}});
        cells = std::make_shared<JobCells>(clock.monotonicNow());
        progress.emplace(*model, appID, cells, committed, clock);
    }

    std::optional<UpdateJob> row() const
    {
        for (const UpdateJob &job : model->jobs()) {
            if (job.id == appID)
                return job;
        }
        return std::nullopt;
    }

    // One report, delivered before the next one is made, so the row sees every report.
    void reportBytes(qint64 received, qint64 total)
    {
        progress->progressCallback()(received, total);
        drainEvents();
    }

    void reportStage(UpdateStage stage)
    {
        progress->stageCallback()(stage);
        drainEvents();
    }

    std::unique_ptr<QuillmossModel> model;
    CommittedInstalls committed;
    std::shared_ptr<JobCells> cells;
    std::optional<JobProgress> progress;
};

TEST_F(JobProgressTest, BytesMoveTheRowForwardOnlyAndNewBytesAloneCountAsActivity)
{
    struct Report {
        qint64 received;
        qint64 total;
        bool movesMark;
    };
    struct Case {
        const char *name;
        std::vector<Report> reports;
        qint64 received;
        qint64 total;
    };
    const Case cases[] = {
        {"a lower count in between", {{10, 100, true}, {5, 100, false}, {20, 100, true}}, 20, 100},
        {"size unknown: the end follows the bytes", {{50, 0, true}, {80, 0, true}}, 80, 80},
        {"the size becomes known", {{50, 0, true}, {80, 0, true}, {80, 1000, false}}, 80, 1000},
        {"a repeated count", {{30, 100, true}, {30, 100, false}}, 30, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshJob();
        for (const Report &report : c.reports) {
            clock.advance(1s);
            reportBytes(report.received, report.total);
            EXPECT_EQ(cells->activityMark() == clock.monotonicNow(), report.movesMark)
                << report.received << " of " << report.total;
        }
        ASSERT_TRUE(row());
        EXPECT_EQ(row()->receivedBytes, c.received);
        EXPECT_EQ(row()->totalBytes, c.total);
        EXPECT_EQ(cells->highestBytes(), c.received);
    }
}

TEST_F(JobProgressTest, ReportsFromAnotherThreadReachTheRowAsTheNewestValue)
{
    std::thread downloader([callback = progress->progressCallback()] {
        for (qint64 received = 1; received <= 100'000; ++received)
            callback(received, 100'000);
    });
    downloader.join();
    ASSERT_TRUE(eventually([&] { return row() && row()->receivedBytes == 100'000; }));
    EXPECT_EQ(row()->totalBytes, 100'000);
}

TEST_F(JobProgressTest, AReportForARemovedRowChangesNothingAndLaterReportsStillArrive)
{
    model->setJobs({UpdateJob{QStringLiteral("com.example.other"), QStringLiteral("Other")}});
    const QuillmossModel::Jobs before = model->jobs();
    QSignalSpy changes(model.get(), &QuillmossModel::jobsChanged);
    reportBytes(40, 100);
    reportStage(UpdateStage::installing);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model->jobs().size(), 1);
    EXPECT_EQ(model->jobs().first().receivedBytes, 0);

    model->setJobs({UpdateJob{appID, QStringLiteral("Editor")}});
    reportBytes(60, 100);
    reportStage(UpdateStage::downloading);
    ASSERT_TRUE(row());
    EXPECT_EQ(row()->receivedBytes, 60);
    EXPECT_EQ(row()->state, LoaderCellState::downloading);
}

TEST_F(JobProgressTest, StagesSetTheRowWhileOnlyTheOpenJobMarksItsInstallCommitted)
{
    reportStage(UpdateStage::installing);
    EXPECT_EQ(row()->state, LoaderCellState::installing);
    EXPECT_TRUE(committed.contains(appID));

    reportStage(UpdateStage::installing);
    reportStage(UpdateStage::downloading);
    EXPECT_EQ(row()->state, LoaderCellState::downloading);
    EXPECT_TRUE(committed.contains(appID)) << "going back to downloading undid the point of no return";

    // The job's end unmarks the app, and what its installer reports afterwards changes nothing,
    // neither now nor once the app's next job runs.
    const InstallJob::Stage late = progress->stageCallback();
    EXPECT_TRUE(progress->closeInstall());
    EXPECT_FALSE(committed.contains(appID));
    late(UpdateStage::installing);
    EXPECT_FALSE(committed.contains(appID)) << "a report after the job's end marked the app again";
    freshJob();
    late(UpdateStage::installing);
    EXPECT_FALSE(committed.contains(appID)) << "an ended job's report marked the next job";
    EXPECT_FALSE(progress->closeInstall());
}

TEST_F(JobProgressTest, EveryStageCountsAsActivity)
{
    for (UpdateStage stage : {UpdateStage::downloading, UpdateStage::installing, UpdateStage::installing}) {
        clock.advance(1s);
        reportStage(stage);
        EXPECT_EQ(cells->activityMark(), clock.monotonicNow());
    }
}

TEST_F(JobProgressTest, CloseWaitsForWhatWasReportedAndNothingArrivesAfterIt)
{
    const InstallJob::Progress bytes = progress->progressCallback();
    const InstallJob::Stage stage = progress->stageCallback();
    bytes(70, 100);
    stage(UpdateStage::installing);
    // No events are turned before the close: awaiting it must be enough for the reports to land.
    QCoro::waitFor(progress->close());
    EXPECT_EQ(row()->receivedBytes, 70);
    EXPECT_EQ(row()->state, LoaderCellState::installing);

    QSignalSpy changes(model.get(), &QuillmossModel::jobsChanged);
    bytes(90, 100);
    stage(UpdateStage::downloading);
    drainEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(row()->receivedBytes, 70);
    EXPECT_EQ(row()->state, LoaderCellState::installing);
}

} // namespace
} // namespace quillmoss::test
