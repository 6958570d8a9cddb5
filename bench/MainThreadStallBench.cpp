#include "InspectSample.h"

#include "app/AppWiring.h"
#include "backups/BundleInfo.h"
#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "queue/UpdateQueue.h"
#include "rollback/RollbackCenter.h"
#include "support/RecordingNotificationCenter.h"
#include "support/SampleAppcastUpdate.h"

#include "StallProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

using namespace quillmoss;

namespace {

// A frame at 60 Hz is 16 ms: a main thread held longer shows as a stutter. The goal leaves a
// quarter of the frame for drawing it.
constexpr double goalMs = 12;
const QString notekeeper = QStringLiteral("com.example.notekeeper");

// Serves the main loop until `busy` turns false (false when it is still busy after 10 minutes),
// then a little longer, so that a stall at the very end is closed by the probe's next tick.
bool serveWhile(const std::function<bool()> &busy)
{
    QElapsedTimer waited;
    waited.start();
    while (busy() && waited.elapsed() < 600'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < 20)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return !busy();
}

QString versionOnDisk(QuillmossModel &model)
{
    const VersionAndBuild texts = readVersionAndBuild(model.recordsByID().value(notekeeper).app.path.toLocalFile());
    return texts.version.value_or(QString());
}

// The program's objects as it assembles them, on the sample Mac served from the loopback, with
// the appcast app's new release there to be downloaded: what the user meets in the window's
// first minutes. Each round starts on a Mac that has updated nothing.
struct SampleRound {
    QTemporaryDir folder;
    test::SampleFeeds feeds;
    std::optional<test::SampleMac> sample;
    test::RecordingNotificationCenter notifications;
    std::unique_ptr<AppWiring> wiring;

    SampleRound()
        : sample(prepareSampleMac(folder, feeds))
    {
        if (!sample)
            return;
        const std::optional<test::SampleDownload> download = sampleAppcastUpdate(*sample, feeds.origin());
        if (!download)
            return;
        feeds.serve(download->path, download->body);
        Platform platform = Platform::createDefault(SystemPaths(sample->systemRoot));
        platform.network = NetworkPath::routeTable(platform.clock, folder.path() + QStringLiteral("/route"));
        wiring = std::make_unique<AppWiring>(
            AppWiring::Setup{.home = sample->home, .services = sampleServices(feeds), .notifications = &notifications},
            std::move(platform));
    }
};

// The longest the main thread went without serving its loop while the launch scan ran, "Update
// All" installed the appcast app (and the scan that follows an install run), the app was rolled
// back to its kept version with its settings and data, and the rollback was undone. Each step
// runs through the model as the window's controls run it; each must do what it says, or the
// figure means nothing.
void MainThreadStallWhileScanningUpdatingAndRollingBack(benchmark::State &state)
{
    double scan = 0, update = 0, rollback = 0, undo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SampleRound round;
        state.ResumeTiming();
        if (!round.wiring) {
            state.SkipWithError("the sample Mac could not be set up");
            return;
        }
        AppWiring &wiring = *round.wiring;
        QuillmossModel &model = wiring.model();

        std::optional<StallProbe> probe(std::in_place);
        QCoro::waitFor(model.scan(false, false, false));
        serveWhile([] { return false; });
        scan = std::max(scan, probe->longestMilliseconds());
        if (!model.recordsByID().value(notekeeper).update) {
            state.SkipWithError("the launch scan offered the appcast app no update");
            return;
        }

        probe.emplace();
        wiring.queue().updateAll();
        const bool updated = serveWhile(
            [&model] { return (model.installTask() && !model.installTask().isFinished()) || model.scanning(); });
        update = std::max(update, probe->longestMilliseconds());
        if (!updated || versionOnDisk(model) != QStringLiteral("2.1")) {
            state.SkipWithError("Update All did not install the appcast app's 2.1");
            return;
        }

        probe.emplace();
        model.setCompletionNotice(std::nullopt);
        wiring.rollback().rollBack(model.recordsByID().value(notekeeper), true, true);
        const bool rolledBack = serveWhile([&model] { return model.rollbackJob().has_value(); });
        rollback = std::max(rollback, probe->longestMilliseconds());
        if (!rolledBack || model.lastError() || versionOnDisk(model) != QStringLiteral("1.0")) {
            state.SkipWithError("the rollback to the kept 1.0 did not happen");
            return;
        }

        probe.emplace();
        model.setCompletionNotice(std::nullopt);
        wiring.rollback().undoRollback(notekeeper);
        const bool undone = serveWhile([&model] { return model.rollbackJob().has_value(); });
        undo = std::max(undo, probe->longestMilliseconds());
        if (!undone || model.lastError() || versionOnDisk(model) != QStringLiteral("2.1")) {
            state.SkipWithError("undoing the rollback did not bring 2.1 back");
            return;
        }
        probe.reset();
        state.PauseTiming();
        round.wiring.reset();
        state.ResumeTiming();
    }
    const double longest = std::max({scan, update, rollback, undo});
    state.counters["scan_stall_ms"] = scan;
    state.counters["update_all_stall_ms"] = update;
    state.counters["rollback_stall_ms"] = rollback;
    state.counters["undo_stall_ms"] = undo;
    state.counters["longest_stall_ms"] = longest;
    if (longest > goalMs) {
        const std::string stalls = "the main thread stalled past its goal: scan " + std::to_string(scan)
                                   + " ms, Update All " + std::to_string(update) + " ms, rollback "
                                   + std::to_string(rollback) + " ms, undo " + std::to_string(undo) + " ms";
        state.SkipWithError(stalls.c_str());
    }
}

} // namespace

BENCHMARK(MainThreadStallWhileScanningUpdatingAndRollingBack)->Unit(benchmark::kMillisecond)->Iterations(3);
