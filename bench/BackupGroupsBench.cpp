#include "StallProbe.h"
#include "Timed.h"
#include "backups/KeptVersions.h"
#include "core/Async.h"
#include "platform/PrivateSize.h"
#include "support/BackupStoreBuilder.h"
#include "ui/backups/BackupGroups.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace quillmoss;

namespace {

constexpr int appCount = 200;

// A store of appCount apps, each with three kept versions with their data and a data-only
// snapshot, and the records of half of them as installed; made once for the whole run.
struct BenchStore {
    QTemporaryDir folder;
    QString root;
    QList<BackupGroups::NamedRecord> records;

    BenchStore()
        : root(folder.path() + QStringLiteral("/Rollback.noindex"))
    {
        using std::chrono::hours;
        test::BackupStoreBuilder store(root, QDateTime::currentDateTimeUtc());
        for (int app = 0; app < appCount; ++app) {
            const QString id = QStringLiteral("com.bench.app%1").arg(app);
            for (int version = 0; version < 3; ++version)
                store.kept(id, QStringLiteral("1.%1").arg(version), hours(app + 24 * version),
                           QStringLiteral("data.db"));
            store.snapshot(id, QStringLiteral("1.3"), hours(app * 2 + 1));
            if (app % 2 == 0) {
                AppRecord record;
                record.app.bundleIdentifier = id;
                record.app.name = QStringLiteral("App %1").arg(app);
                record.app.shortVersion = QStringLiteral("1.3");
                records.append({record, record.app.name});
            }
        }
        if (!store.ok())
            qFatal("cannot write the benchmark store");
    }
};

const BenchStore &benchStore()
{
    static const BenchStore made;
    return made;
}

using quillmoss::bench::timed;

// The groups built on the thread pool while the main thread's loop is watched, as the page
// builds them.
double buildOffMain(const BenchStore &store, const std::shared_ptr<const PrivateSize> &sizes, double &stall)
{
    StallProbe probe;
    auto work = [root = store.root, records = store.records, sizes] {
        return BackupGroups::build(root, records, QLocale(QStringLiteral("en_US")), *sizes);
    };
    const double seconds =
        timed([&work] { benchmark::DoNotOptimize(QCoro::waitFor(runOffMain(std::move(work))).size()); });
    stall = std::max(stall, probe.longestMilliseconds());
    return seconds;
}

void BackupGroupsOf200AppsWithDataAndSnapshots(benchmark::State &state)
{
    const BenchStore &store = benchStore();
    const std::shared_ptr<const PrivateSize> sizes = PrivateSize::system();
    double listing = 0;
    double built = 0;
    double stall = 0;
    for (auto _ : state) {
        // The floor: the store's own two listings of the same root, in one run.
        listing += timed([&] {
            benchmark::DoNotOptimize(allKeptVersions(store.root, *sizes).size());
            benchmark::DoNotOptimize(allDataSnapshots(store.root, *sizes).size());
        });
        const double seconds = buildOffMain(store, sizes, stall);
        built += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["apps"] = appCount;
    state.counters["listing_s"] = listing / double(state.iterations());
    state.counters["build_over_listing"] = built / listing;
    state.counters["longest_stall_ms"] = stall;
}

} // namespace

BENCHMARK(BackupGroupsOf200AppsWithDataAndSnapshots)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
