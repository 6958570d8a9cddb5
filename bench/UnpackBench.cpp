#include "core/FileTree.h"
#include "download/SparkleInstallUnpack.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/SevenZipDiskImageMounter.h"
#include "platform/SystemPaths.h"
#include "support/ArchiveBuilder.h"
#include "support/Await.h"
#include "support/DiskImageBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace quillmoss;

namespace {

// A large app: 5,000 files of 60 kB, 300 MB in all, about half of it compressible.
constexpr int fileCount = 5000;
constexpr qsizetype fileBytes = 60'000;

struct Fixture {
    QTemporaryDir folder;
    QString zip;
    QString tarGz;
    QString image;
};

void fatal(const char *what)
{
    std::fprintf(stderr, "UnpackBench: %s\n", what);
    std::exit(1);
}

Fixture &fixture()
{
    static Fixture made = [] {
        Fixture f;
        const QString bundle = f.folder.filePath(QStringLiteral("source/Large.app"));
        QRandomGenerator random(20261212);
        QByteArray bytes(fileBytes, Qt::Uninitialized);
        for (int i = 0; i < fileCount; ++i) {
            for (char &byte : bytes)
                byte = char('a' + (random.generate() & 0x0F));
            const QString path = bundle + QStringLiteral("/Contents/Resources/group%1/item%2.dat").arg(i % 50).arg(i);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                fatal("cannot write the bundle");
        }
        QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
        if (!info.open(QIODevice::WriteOnly))
            fatal("cannot write the bundle's Info.plist");
        info.write("<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>com.example.large</string>"
                   "</dict></plist>");
        info.close();

        f.zip = f.folder.filePath(QStringLiteral("Large.zip"));
        f.tarGz = f.folder.filePath(QStringLiteral("Large.tar.gz"));
        f.image = f.folder.filePath(QStringLiteral("Large.dmg"));
        test::ArchiveBuilder archive;
        archive.tree(bundle, QStringLiteral("Large.app"));
        if (!archive.write(f.zip, test::ArchiveBuilder::Format::zip)
            || !archive.write(f.tarGz, test::ArchiveBuilder::Format::tarGz)
            || !test::DiskImageBuilder::build(f.folder.filePath(QStringLiteral("source")), f.image))
            fatal("cannot write the archives");
        return f;
    }();
    return made;
}

// A fresh empty folder beside the archives, so every run writes to the same file system.
QString freshFolder(const char *name)
{
    const QString path = fixture().folder.filePath(QString::fromLatin1(name));
    FileTree::removeItem(path);
    QDir().mkpath(path);
    return path;
}

using Clock = std::chrono::steady_clock;

// Seconds taken by `work`, which gets a fresh empty folder; the folder is made and removed
// outside the time.
template <typename Work>
double timed(const char *folderName, Work work)
{
    const QString folder = freshFolder(folderName);
    const Clock::time_point start = Clock::now();
    work(folder);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    FileTree::removeItem(folder);
    return seconds;
}

void runTool(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        state.SkipWithError("the tool failed");
}

// Each iteration times the program's way and the baseline on the same input, in turns and in
// alternating order, so a machine busy with other work slows both alike. The reported time is
// the program's; "ratio" is its total over the baseline's.
template <typename Ours, typename Baseline>
void compare(benchmark::State &state, Ours ours, Baseline baseline)
{
    double oursTotal = 0;
    double baselineTotal = 0;
    bool baselineFirst = true;
    for (auto _ : state) {
        if (baselineFirst)
            baselineTotal += timed("baseline", baseline);
        const double oursSeconds = timed("ours", ours);
        if (!baselineFirst)
            baselineTotal += timed("baseline", baseline);
        baselineFirst = !baselineFirst;
        oursTotal += oursSeconds;
        state.SetIterationTime(oursSeconds);
    }
    state.counters["baseline_ms"] = benchmark::Counter(baselineTotal * 1000 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(oursTotal / baselineTotal);
}

void unpackVersusBsdtar(benchmark::State &state, const QString &archive)
{
    const SystemPaths paths;
    const LibarchiveExtractor extractor;
    SevenZipDiskImageMounter mounter(paths);
    const QString bsdtar = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
    compare(
        state,
        [&](const QString &folder) {
            const auto answer = test::settle(SparkleInstall::unpack(
                {paths, extractor, mounter}, archive, folder, QStringLiteral("com.example.large"), std::nullopt, {}));
            if (!answer)
                state.SkipWithError("unpacking failed");
        },
        [&](const QString &folder) {
            runTool(state, bsdtar, {QStringLiteral("-xf"), archive, QStringLiteral("-C"), folder});
        });
}

// Against the system's own extractor over the same library, on the same file system.
void BM_UnpackZip(benchmark::State &state)
{
    unpackVersusBsdtar(state, fixture().zip);
}
BENCHMARK(BM_UnpackZip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

void BM_UnpackTarGz(benchmark::State &state)
{
    unpackVersusBsdtar(state, fixture().tarGz);
}
BENCHMARK(BM_UnpackTarGz)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

// Against 7-Zip's extraction of the image alone.
void BM_AttachImage(benchmark::State &state)
{
    SevenZipDiskImageMounter mounter{SystemPaths()};
    const QString sevenZip = SystemPaths().toolPath(Tool::SevenZip);
    compare(
        state,
        [&](const QString &folder) {
            const QString mountPoint = folder + QStringLiteral("/mnt");
            QDir().mkpath(mountPoint);
            if (!test::settle(mounter.attach(fixture().image, mountPoint)))
                state.SkipWithError("attaching failed");
        },
        [&](const QString &folder) {
            runTool(state, sevenZip,
                    {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + folder, QStringLiteral("--"),
                     fixture().image});
        });
}
BENCHMARK(BM_AttachImage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

} // namespace
