#include "platform/PropertyList.h"
#include "records/AppScanner.h"
#include "support/AppBundleBuilder.h"
#include "support/SampleMac.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillmoss;
using test::AppBundleBuilder;

namespace {

constexpr int bundleCount = 500;

// A Mac with bundleCount bundles spread as on a real one: most directly in /Applications, some
// in vendor subfolders, Utilities and ~/Applications; about half embed frameworks, some carry
// helpers, and a few are App Store copies.
struct GeneratedMac {
    QTemporaryDir folder;
    QString root;
    QString home;

    GeneratedMac()
    {
        root = folder.path() + QStringLiteral("/root");
        home = folder.path() + QStringLiteral("/home");
        for (int i = 0; i < bundleCount; ++i) {
            QString location = root + QStringLiteral("/Applications");
            if (i % 10 == 1)
                location += QStringLiteral("/Vendor%1").arg(i % 7);
            else if (i % 10 == 2)
                location += QStringLiteral("/Utilities");
            else if (i % 10 == 3)
                location = home + QStringLiteral("/Applications");
            QDir().mkpath(location);
            AppBundleBuilder builder(QStringLiteral("Bench%1").arg(i));
            builder.shortVersion(QStringLiteral("%1.%2").arg(i % 9).arg(i % 13)).version(QString::number(1000 + i));
            if (i % 4 == 0)
                builder.set(QStringLiteral("SUFeedURL"),
                            PropertyValue(QStringLiteral("https://b%1.example/appcast.xml").arg(i)));
            if (i % 5 == 0)
                builder.infoPlistFormat(PropertyList::Format::Binary);
            const QString bundle = builder.build(location);
            if (i % 2 == 0) {
                test::makeBundleFolder(bundle, QStringLiteral("Contents/Frameworks/Kit%1.framework/Versions/A").arg(i));
                test::makeBundleFolder(bundle, QStringLiteral("Contents/Frameworks/Core.framework"));
            }
            if (i % 6 == 0)
                test::writeBundleFile(bundle, QStringLiteral("Contents/Helpers/Bench%1 Agent").arg(i));
            if (i % 25 == 0)
                test::writeBundleFile(bundle, QStringLiteral("Contents/_MASReceipt/receipt"), "r");
        }
    }
};

GeneratedMac &mac()
{
    static GeneratedMac made;
    return made;
}

// The floor: the same listings and one Info.plist parse per bundle, nothing else.
int listAndParse(const QString &folder, int depth)
{
    int parsed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().endsWith(QStringLiteral(".app"))) {
            parsed += PropertyList::readFile(entry.filePath() + QStringLiteral("/Contents/Info.plist")).has_value();
        } else if (depth <= 1 && entry.isDir()) {
            parsed += listAndParse(entry.filePath(), depth + 1);
        }
    }
    return parsed;
}

void BM_ListAndParseInfoPlists(benchmark::State &state)
{
    const GeneratedMac &generated = mac();
    const QStringList roots{generated.root + QStringLiteral("/Applications"),
                            generated.root + QStringLiteral("/Applications/Utilities"),
                            generated.home + QStringLiteral("/Applications")};
    for (auto _ : state) {
        int parsed = 0;
        for (const QString &root : roots)
            parsed += listAndParse(root, 0);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_ListAndParseInfoPlists)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanAll(benchmark::State &state)
{
    const GeneratedMac &generated = mac();
    const AppScanner::Scanner scanner(SystemPaths(generated.root), generated.home, {});
    qsizetype found = 0;
    for (auto _ : state) {
        found = scanner.scanAll(false).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["apps"] = double(found);
}
BENCHMARK(BM_ScanAll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
