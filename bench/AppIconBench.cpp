#include "platform/PropertyValue.h"
#include "support/AppBundleBuilder.h"
#include "ui/foundation/AppIconImages.h"
#include "ui/foundation/AppIconPresenter.h"
#include "ui/foundation/BundleWorkspaceIcons.h"

#include "LargeIcon.h"
#include "StallProbe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace quillmoss;

namespace {

constexpr int bundleCount = 300;
constexpr int iconVariants = 10;
constexpr double listIconSize = 32;

// bundleCount bundles in a temporary folder, each naming its ICNS in its Info.plist.
struct GeneratedBundles {
    QTemporaryDir folder;
    QStringList bundles;
    QStringList iconFiles;

    GeneratedBundles()
    {
        std::vector<QByteArray> icons;
        for (int variant = 0; variant < iconVariants; ++variant)
            icons.push_back(largeIcnsIcon(variant));
        for (int i = 0; i < bundleCount; ++i) {
            const QString bundle = test::AppBundleBuilder(QStringLiteral("Bench%1").arg(i))
                                       .set(QStringLiteral("CFBundleIconFile"), PropertyValue("AppIcon"))
                                       .resource(QStringLiteral("AppIcon.icns"), icons[i % iconVariants])
                                       .build(folder.path());
            bundles.append(bundle);
            iconFiles.append(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"));
        }
    }
};

GeneratedBundles &generated()
{
    static GeneratedBundles made;
    return made;
}

// The floor: the same files decoded with QImageReader on the thread pool, nothing else; each
// picture is let go once decoded, as the icons' large pictures are.
double decodeOnThreadPool(const QStringList &files)
{
    QElapsedTimer clock;
    clock.start();
    const QList<QSize> sizes =
        QtConcurrent::blockingMapped(files, [](const QString &file) { return QImageReader(file).read().size(); });
    benchmark::DoNotOptimize(sizes.size());
    return double(clock.nsecsElapsed()) / 1e9;
}

// A list of bundleCount app icons shown at once, on fresh icons: from the views' creation to
// the last icon shown. The views are made in one go on the main thread, as a list makes its
// rows: that counts as a stall too.
double showList(const QStringList &bundles, double &stall)
{
    const auto icons = std::make_shared<AppIconImages>(std::make_shared<BundleWorkspaceIcons>());
    QEventLoop loop;
    int shown = 0;
    std::vector<std::unique_ptr<AppIconPresenter>> views;
    views.reserve(bundles.size());
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    for (const QString &bundle : bundles) {
        auto view = std::make_unique<AppIconPresenter>(icons);
        QObject::connect(view.get(), &AppIconPresenter::changed, &loop, [&] {
            if (++shown == bundleCount)
                loop.quit();
        });
        view->setSize(listIconSize);
        view->setPath(bundle);
        views.push_back(std::move(view));
    }
    const double creation = double(clock.nsecsElapsed()) / 1e6;
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    stall = std::max({stall, probe.longestMilliseconds(), creation});
    return seconds;
}

void AppIconsOf300BundlesWithLargeIcns(benchmark::State &state)
{
    const GeneratedBundles &bundles = generated();
    double decode = 0;
    double shown = 0;
    double stall = 0;
    for (auto _ : state) {
        decode += decodeOnThreadPool(bundles.iconFiles);
        const double seconds = showList(bundles.bundles, stall);
        shown += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["icons"] = bundleCount;
    state.counters["decode_s"] = decode / double(state.iterations());
    state.counters["shown_over_decode"] = shown / decode;
    state.counters["longest_stall_ms"] = stall;
}

} // namespace

BENCHMARK(AppIconsOf300BundlesWithLargeIcns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
