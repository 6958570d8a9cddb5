#include "catalogs/CaskIndexLoader.h"
#include "feeds/SourcesList.h"
#include "move/MoveCenter.h"
#include "platform/PropertyValue.h"
#include "platform/SigningFacts.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/FakeFileChooser.h"
#include "support/FakeHttpClient.h"
#include "support/FakeToolManagers.h"
#include "support/ModelFixture.h"
#include "support/RecordingFileViewer.h"
#include "support/ScopedEnv.h"
#include "support/SigningKey.h"
#include "support/TestEnvironment.h"
#include "tools/ToolShell.h"
#include "ui/foundation/KeptAppIconRenderer.h"

#include "LargeIcon.h"
#include "StallProbe.h"

#include <QElapsedTimer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillmoss;
using test::systemRoot;
using test::testHome;
using test::testRoot;

namespace {

constexpr int appCount = 300;
constexpr int iconVariants = 10;
const QString team = QStringLiteral("BENCH12345");

[[noreturn]] void giveUp(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
}

// appCount sealed apps with large icons in the system root's /Applications, known to a model as
// its records; the centre exports them with the stand-in package managers answering its inventory.
class ExportFixture : public test::ModelFixture
{
public:
    ExportFixture()
    {
        TrustStore store(testRoot() + QStringLiteral("/trust"));
        if (!store.createKey(QStringLiteral("maker"), SealAnchor::developer, team).isOk())
            giveUp("cannot make the bench's signing key");
        qputenv("QUILLMOSS_TRUST_STORE", QFile::encodeName(testRoot() + QStringLiteral("/trust")));
        std::vector<QByteArray> icons;
        for (int variant = 0; variant < iconVariants; ++variant)
            icons.push_back(largeIcnsIcon(variant));
        QList<AppRecord> records;
        for (int i = 0; i < appCount; ++i) {
            const QString id = QStringLiteral("com.example.bench%1").arg(i);
            const QString bundle = test::AppBundleBuilder(QStringLiteral("Bench%1").arg(i))
                                       .identifier(id)
                                       .shortVersion(QStringLiteral("1.0"))
                                       .set(QStringLiteral("CFBundleIconFile"), PropertyValue("AppIcon"))
                                       .resource(QStringLiteral("AppIcon.icns"), icons[i % iconVariants])
                                       .build(systemRoot() + QStringLiteral("/Applications"));
            const CodeSigner::Identity maker{id, team, QStringLiteral("Developer ID Application: Bench (%1)").arg(team),
                                             true};
            if (!CodeSigner::sign(bundle, maker, store, QStringLiteral("maker")).isOk())
                giveUp("cannot seal a bench app");
            AppRecord record = makeRecord(id);
            record.app.path = QUrl::fromLocalFile(bundle);
            records.append(record);
            bundles.append(bundle);
        }
        model->setRecords(records);
        center.setModel(model.get());
    }

    void TestBody() override {}

    QStringList bundles;
    test::FakeToolManagers managers{systemRoot()};
    test::ScopedEnv loginShell{"SHELL", managers.loginShell()};
    ToolShell shell{SystemPaths(systemRoot())};
    test::FakeFileChooser chooser;
    test::RecordingFileViewer viewer;
    std::unique_ptr<QuillmossModel> model = makeModel();
    test::FakeHttpClient http;
    test::SigningKey sourcesKey;
    CaskIndexLoader caskLoader{http, clock, folders};
    SourcesList sources{http, clock, folders, sourcesKey.publicKeyBase64()};
    MoveCenter center{{chooser,
                       viewer,
                       *history,
                       clock,
                       defaults,
                       caskLoader,
                       sources,
                       SystemFacts(),
                       SystemPaths(systemRoot()),
                       testHome(),
                       {&shell, SystemPaths(systemRoot()), {}},
                       {}}};
};

ExportFixture &fixture()
{
    static std::unique_ptr<ExportFixture> made = [] {
        test::enterTestFolders();
        MoveCenter::setIconRenderer(keptAppIconPng);
        return std::make_unique<ExportFixture>();
    }();
    return *made;
}

// The floor: the same seals read and icons drawn on a pool as wide as the centre's, nothing else.
double readsOnThreadPool(const QStringList &bundles)
{
    QThreadPool pool;
    pool.setMaxThreadCount(MoveCenter::bundleReaderCount());
    QElapsedTimer clock;
    clock.start();
    const QList<qsizetype> sizes = QtConcurrent::blockingMapped(&pool, bundles, [](const QString &bundle) {
        const std::optional<QString> team = SigningFacts::teamIdentifier(QUrl::fromLocalFile(bundle));
        return keptAppIconPng(bundle).size() + (team ? team->size() : 0);
    });
    benchmark::DoNotOptimize(sizes.size());
    return double(clock.nsecsElapsed()) / 1e9;
}

void MoveExportOf300SealedAppsWithIcons(benchmark::State &state)
{
    ExportFixture &f = fixture();
    double floor = 0;
    double exported = 0;
    double stall = 0;
    int run = 0;
    for (auto _ : state) {
        floor += readsOnThreadPool(f.bundles);
        f.chooser.saved = testRoot() + QStringLiteral("/Export %1").arg(++run);
        StallProbe probe;
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(f.center.exportMoveFile());
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        stall = std::max(stall, probe.longestMilliseconds());
        if (f.viewer.revealed.size() != run)
            giveUp("the export wrote no file");
        exported += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["apps"] = appCount;
    state.counters["reads_s"] = floor / double(state.iterations());
    state.counters["export_over_reads"] = exported / floor;
    state.counters["longest_stall_ms"] = stall;
}

} // namespace

BENCHMARK(MoveExportOf300SealedAppsWithIcons)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
