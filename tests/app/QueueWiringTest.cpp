#include "app/AppWiring.h"
#include "core/Clock.h"
#include "installer/InstallRouter.h"
#include "model/QuillmossModel.h"
#include "queue/UpdateQueue.h"
#include "support/Await.h"
#include "support/RecordingNotificationCenter.h"
#include "support/TestEnvironment.h"
#include "support/TestPlatform.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <variant>

using namespace quillmoss;

// The queue the program starts with works on the wiring's model and installs through the
// wiring's update router over the kit's routes, so a job's install answers as the router does.
TEST(QueueWiring, TheQueueInstallsThroughTheUpdateRouter)
{
    test::RecordingNotificationCenter center;
    AppWiring wiring({.home = test::testHome(), .services = {}, .notifications = &center},
                     test::makeTestPlatform(Clock::system()));
    UpdateQueue &queue = wiring.queue();
    EXPECT_EQ(&queue.model(), &wiring.model());

    AppRecord record;
    record.app.bundleIdentifier = QStringLiteral("com.example.Gone");
    record.app.name = QStringLiteral("Gone");
    record.app.path = QUrl::fromLocalFile(test::systemRoot() + QStringLiteral("/Applications/Gone.app"));
    record.app.shortVersion = QStringLiteral("1.0");

    const auto nothingOffered = test::settle(queue.router().install(record, {}, {}));
    ASSERT_TRUE(nothingOffered);
    EXPECT_FALSE(nothingOffered.value());

    AvailableUpdate update;
    update.shortVersion = QStringLiteral("2.0");
    update.via = UpdateSource::sparkle;
    update.downloadURL = QUrl(QStringLiteral("https://example.com/Gone.zip"));
    record.update = update;
    const auto missing = test::settle(queue.router().install(record, {}, {}));
    ASSERT_FALSE(missing);
    const auto *error = std::get_if<InstallError>(&missing.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, InstallError::Case::appMissing);
}

// The model's cancel-all reaches the queue through the hooks the wiring filled: a waiting job
// goes, one past its point of no return stays.
TEST(QueueWiring, CancellingAllUpdatesReachesTheQueue)
{
    test::RecordingNotificationCenter center;
    AppWiring wiring({.home = test::testHome(), .services = {}, .notifications = &center},
                     test::makeTestPlatform(Clock::system()));
    QuillmossModel &model = wiring.model();
    const UpdateJob installing{QStringLiteral("com.example.Installing"), QStringLiteral("Installing"), 10, 5,
                               LoaderCellState::installing};
    model.setJobs(
        {UpdateJob{QStringLiteral("com.example.Waiting"), QStringLiteral("Waiting"), 10, 0, LoaderCellState::queued},
         installing});
    model.cancelAllUpdates();
    ASSERT_EQ(model.jobs().size(), 1);
    EXPECT_EQ(model.jobs().front().id, installing.id);
}
