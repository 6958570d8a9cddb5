#include "Timed.h"
#include "backups/AppDataBackups.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackStore.h"
#include "backups/StagedArchive.h"
#include "backups/StoreFiles.h"
#include "core/Clock.h"
#include "download/UpdateSpace.h"
#include "platform/Archiver.h"
#include "platform/FileCloner.h"
#include "platform/PrivateSize.h"
#include "platform/ProcessTable.h"
#include "platform/SystemPaths.h"
#include "platform/TreeCopier.h"
#include "platform/UserFolders.h"
#include "platform/VolumeInfo.h"
#include "support/InMemoryUserDefaults.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace quillmoss;

namespace {

constexpr int fileCount = 10'000;
constexpr qint64 totalBytes = 1'000'000'000;
const QString bundleID = QStringLiteral("com.acme.editor");

// An installed app of 10,000 files and 1 GB (random bytes, as compiled code and media hardly
// compress) in folders two levels deep, with an executable and links; made once for the run.
struct BenchBundle {
    QTemporaryDir folder;
    QString app;

    BenchBundle()
        : app(folder.path() + QStringLiteral("/Applications/Editor.app"))
    {
        QByteArray block(256 * 1024, Qt::Uninitialized);
        QRandomGenerator random(29);
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        const QString contents = app + QStringLiteral("/Contents");
        qint64 written = 0;
        for (int i = 0; i < fileCount; ++i) {
            const QString dir = QStringLiteral("%1/Resources/%2/%3").arg(contents).arg(i % 25).arg(i / 25 % 8);
            if (i < 200 && !QDir().mkpath(dir))
                qFatal("cannot make the benchmark bundle");
            const qint64 size = i == fileCount - 1 ? totalBytes - written : 1000 + (i * 7919) % 198'000;
            QFile file(QStringLiteral("%1/file-%2.bin").arg(dir).arg(i));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write the benchmark bundle");
            for (qint64 left = size; left > 0;) {
                const qint64 take = std::min<qint64>(left, block.size() - (i % 1024));
                file.write(block.constData() + (i % 1024), take);
                left -= take;
            }
            written += size;
            if (i % 500 == 0)
                QFile::link(QStringLiteral("file-%1.bin").arg(i), QStringLiteral("%1/latest-%2").arg(dir).arg(i));
        }
        const QByteArray info = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                "<key>CFBundleShortVersionString</key><string>2.1</string>"
                                "<key>CFBundleVersion</key><string>2100</string></dict></plist>\n";
        QFile plist(contents + QStringLiteral("/Info.plist"));
        if (!plist.open(QIODevice::WriteOnly) || plist.write(info) != info.size())
            qFatal("cannot write the benchmark bundle");
        QDir().mkpath(contents + QStringLiteral("/MacOS"));
        QFile::copy(QStringLiteral("/bin/true"), contents + QStringLiteral("/MacOS/Editor"));
    }
};

const BenchBundle &benchBundle()
{
    static const BenchBundle made;
    return made;
}

using quillmoss::bench::timed;

// The floor: bsdtar writing the same zip, run directly as a child process.
bool zipWithBsdtar(const QString &program, const QString &archive)
{
    QProcess process;
    process.start(program, {QStringLiteral("-c"), QStringLiteral("--format"), QStringLiteral("zip"),
                            QStringLiteral("-f"), archive, QStringLiteral("-C"), QFileInfo(benchBundle().app).path(),
                            QStringLiteral("--"), QStringLiteral("Editor.app")});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Each round zips the bundle with bsdtar and then keeps it as a previous version (size check,
// staging folder, the zip, the settings export), so both meet the same machine; the figure is
// the keeping's time over bsdtar's (1.0 = as fast).
void BM_ArchivePreviousVersion(benchmark::State &state)
{
    const SystemPaths paths = SystemPaths::fromEnvironment();
    const QString bsdtar = paths.toolPath(Tool::Bsdtar);
    if (bsdtar.isEmpty()) {
        state.SkipWithError("bsdtar is not installed");
        return;
    }
    const QString work = benchBundle().folder.path();
    test::InMemoryUserDefaults defaults;
    defaults.setString(QString::fromUtf16(RollbackStore::locationKey), work);
    const UserFolders folders;
    const std::unique_ptr<VolumeInfo> volumes = VolumeInfo::system();
    const std::unique_ptr<TreeCopier> copier = TreeCopier::system(paths);
    const RollbackStore store(defaults, folders, *volumes, *copier);
    const std::unique_ptr<PrivateSize> sizes = PrivateSize::system();
    const std::unique_ptr<FileCloner> cloner = FileCloner::system();
    const std::unique_ptr<ProcessTable> processes = ProcessTable::system();
    const AppDataBackups data(store, folders, *volumes, *sizes, *cloner, *processes, Clock::system());
    UpdateSpace space;
    const std::unique_ptr<Archiver> archiver = Archiver::system(paths);
    // A tool that exports nothing: the copy is kept without settings, as for an app without any.
    PreviousVersionArchive keeper({store, data, defaults, space, *archiver, QStandardPaths::findExecutable("true"),
                                   *volumes, *sizes, *cloner, *processes, Clock::system()});

    double keepTotal = 0, bsdtarTotal = 0;
    for (auto _ : state) {
        const QString direct = work + QStringLiteral("/direct.zip");
        bsdtarTotal += timed([&] {
            if (!zipWithBsdtar(bsdtar, direct))
                state.SkipWithError("bsdtar failed");
        });
        QFile::remove(direct);
        std::optional<QString> staged;
        const double seconds = timed([&] {
            staged = QCoro::waitFor(keeper.archivePreviousVersion(benchBundle().app, bundleID, 0));
            if (!staged)
                state.SkipWithError("the previous version was not kept");
        });
        removeContainingFolder(staged);
        state.SetIterationTime(seconds);
        keepTotal += seconds;
    }
    if (state.iterations() > 0 && bsdtarTotal > 0) {
        state.counters["bsdtar_ms"] = bsdtarTotal / double(state.iterations()) * 1000;
        state.counters["vs_bsdtar"] = keepTotal / bsdtarTotal;
    }
}
BENCHMARK(BM_ArchivePreviousVersion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
