#include "Timed.h"
#include "backups/DataFingerprint.h"
#include "backups/DataSnapshot.h"
#include "core/Clock.h"
#include "core/FileTree.h"
#include "platform/FileCloner.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;

namespace {

constexpr int fileCount = 20'000;
constexpr qint64 totalBytes = 1'000'000'000;

// An app's data folder of 20,000 files and 1 GB in folders three levels deep, with links among
// them, on the temporary folder's file system; made once for the whole run.
struct BenchTree {
    QTemporaryDir folder;
    QString data;

    BenchTree()
        : data(folder.path() + QStringLiteral("/Application Support/com.acme.editor"))
    {
        QByteArray block(256 * 1024, Qt::Uninitialized);
        QRandomGenerator random(23);
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        qint64 written = 0;
        for (int i = 0; i < fileCount; ++i) {
            const QString dir = QStringLiteral("%1/%2/%3/%4").arg(data).arg(i % 20).arg(i / 20 % 10).arg(i / 200 % 5);
            if (i < 1000 && !QDir().mkpath(dir))
                qFatal("cannot make the benchmark tree");
            // Sizes from 1 KB to 99 KB, the last one making up the total.
            const qint64 size = i == fileCount - 1 ? totalBytes - written : 975 + (i * 7919) % 98'000 + (i % 2 ? 1 : 0);
            QFile file(QStringLiteral("%1/file-%2.bin").arg(dir).arg(i));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write the benchmark tree");
            for (qint64 left = size; left > 0;) {
                const qint64 take = std::min<qint64>(left, block.size() - (i % 1024));
                file.write(block.constData() + (i % 1024), take);
                left -= take;
            }
            written += size;
            if (i % 100 == 0)
                QFile::link(QStringLiteral("file-%1.bin").arg(i), QStringLiteral("%1/latest-%2").arg(dir).arg(i));
        }
    }
};

const BenchTree &benchTree()
{
    static const BenchTree made;
    return made;
}

using quillmoss::bench::timed;

QString freshTarget(const char *kind, int round)
{
    return QStringLiteral("%1/%2-%3").arg(benchTree().folder.path()).arg(QLatin1String(kind)).arg(round);
}

// The floor: coreutils' cp -a of the same tree, as a child process.
bool copyWithCp(const QString &program, const QString &target)
{
    QProcess process;
    process.start(program, {QStringLiteral("-a"), QStringLiteral("--"), benchTree().data, target});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Each round copies the tree with cp -a and then takes a snapshot of it, so both meet the same
// machine; the figure is the snapshot's time over cp's (1.0 = as fast).
void BM_TakeSnapshot(benchmark::State &state)
{
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    if (cp.isEmpty()) {
        state.SkipWithError("cp is not installed");
        return;
    }
    const std::unique_ptr<FileCloner> cloner = FileCloner::system();
    DataBackup::SnapshotRequest request;
    request.bundleID = QStringLiteral("com.acme.editor");
    request.label = QStringLiteral("2.1");
    request.folders = {benchTree().data};
    double snapshotTotal = 0, cpTotal = 0;
    int round = 0;
    for (auto _ : state) {
        const QString copy = freshTarget("cp", round);
        cpTotal += timed([&] {
            if (!copyWithCp(cp, copy))
                state.SkipWithError("cp failed");
        });
        FileTree::removeItem(copy);
        request.directory = freshTarget("snapshot", round++);
        const double seconds = timed([&] {
            if (DataBackup::takeSnapshot(request, *cloner, Clock::system()).value != DataBackup::OutcomeCase::saved)
                state.SkipWithError("the snapshot failed");
        });
        FileTree::removeItem(request.directory);
        state.SetIterationTime(seconds);
        snapshotTotal += seconds;
    }
    if (state.iterations() > 0 && cpTotal > 0) {
        state.counters["cp_a_ms"] = cpTotal / double(state.iterations()) * 1000;
        state.counters["vs_cp_a"] = snapshotTotal / cpTotal;
    }
}
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The floor of a fingerprint: a walk that lists every folder and looks at every entry once.
qint64 statWalk(const QByteArray &folder)
{
    DIR *stream = ::opendir(folder.constData());
    if (!stream)
        return 0;
    qint64 seen = 0;
    while (const dirent *entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(stream), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        seen += 1;
        if (S_ISDIR(status.st_mode))
            seen += statWalk(folder + '/' + name);
    }
    ::closedir(stream);
    return seen;
}

// As above, a plain stat walk and the fingerprint take turns; the figure is the fingerprint's
// time over the walk's.
void BM_Fingerprint(benchmark::State &state)
{
    const QStringList folders{benchTree().data};
    const QByteArray native = QFile::encodeName(benchTree().data);
    double fingerprintTotal = 0, walkTotal = 0;
    for (auto _ : state) {
        walkTotal += timed([&] { benchmark::DoNotOptimize(statWalk(native)); });
        const double seconds = timed([&] { benchmark::DoNotOptimize(DataBackup::fingerprint(folders)); });
        state.SetIterationTime(seconds);
        fingerprintTotal += seconds;
    }
    if (state.iterations() > 0 && walkTotal > 0) {
        state.counters["stat_walk_ms"] = walkTotal / double(state.iterations()) * 1000;
        state.counters["vs_stat_walk"] = fingerprintTotal / walkTotal;
    }
}
BENCHMARK(BM_Fingerprint)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
