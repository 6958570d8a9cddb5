#include "Timed.h"
#include "download/UpdateVerification.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace quillmoss;

namespace {

constexpr qint64 fileSize = 200'000'000;

// One 200 MB file of random bytes for the whole run; both contenders read it from the page
// cache after the first pass, so the figure compares hashing, not the disk.
struct BenchFile {
    QTemporaryDir folder;
    QString path;

    BenchFile()
        : path(folder.path() + QStringLiteral("/download.bin"))
    {
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator random(256);
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark file");
        for (qint64 written = 0; written < fileSize; written += block.size()) {
            const qint64 take = std::min<qint64>(block.size(), fileSize - written);
            file.write(block.constData(), take);
            block[0] = static_cast<char>(block[0] + 1); // no two blocks alike
        }
    }
};

const BenchFile &benchFile()
{
    static const BenchFile made;
    return made;
}

double sha256sumSeconds = 0;

using quillmoss::bench::timed;

void reportThroughput(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize);
}

// The floor: coreutils' sha256sum on the same file, as a child process.
void BM_Sha256sumProcess(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    if (program.isEmpty()) {
        state.SkipWithError("sha256sum is not installed");
        return;
    }
    const QString path = benchFile().path;
    double total = 0;
    for (auto _ : state) {
        total += timed([&] {
            QProcess process;
            process.start(program, {path});
            if (!process.waitForFinished(-1) || process.exitCode() != 0)
                state.SkipWithError("sha256sum failed");
            benchmark::DoNotOptimize(process.readAllStandardOutput());
        });
    }
    sha256sumSeconds = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    reportThroughput(state);
}
BENCHMARK(BM_Sha256sumProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256Hex(benchmark::State &state)
{
    const QUrl file = QUrl::fromLocalFile(benchFile().path);
    double total = 0;
    for (auto _ : state) {
        total += timed([&] {
            std::optional<QString> digest = UpdateVerification::sha256Hex(file);
            if (!digest)
                state.SkipWithError("the file could not be hashed");
            benchmark::DoNotOptimize(digest);
        });
    }
    reportThroughput(state);
    // Time per file relative to sha256sum's in the same run (1.0 = as fast).
    if (sha256sumSeconds > 0 && state.iterations() > 0)
        state.counters["vs_sha256sum"] = total / static_cast<double>(state.iterations()) / sha256sumSeconds;
}
BENCHMARK(BM_Sha256Hex)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
