#include "core/Clock.h"
#include "core/NetworkHttpClient.h"
#include "download/SparkleInstallDownload.h"
#include "download/UpdateSpace.h"
#include "platform/NetworkPath.h"
#include "platform/VolumeInfo.h"
#include "support/Await.h"
#include "support/LoopbackHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

using namespace quillmoss;

namespace {

constexpr qint64 downloadBytes = 1'000'000'000;
constexpr int treeFiles = 20'000;

using Stopwatch = std::chrono::steady_clock;

double seconds(const std::function<void()> &work)
{
    const Stopwatch::time_point start = Stopwatch::now();
    work();
    return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Times ours and the baseline in turns, in alternating order, so other work on the machine
// slows both alike. The reported time is ours; "ratio" is our total over the baseline's.
void compare(benchmark::State &state, const std::function<bool()> &ours, const std::function<bool()> &baseline)
{
    double oursTotal = 0;
    double baselineTotal = 0;
    bool baselineFirst = true;
    for (auto _ : state) {
        bool ok = true;
        if (baselineFirst)
            baselineTotal += seconds([&] { ok = baseline() && ok; });
        const double oursSeconds = seconds([&] { ok = ours() && ok; });
        if (!baselineFirst)
            baselineTotal += seconds([&] { ok = baseline() && ok; });
        if (!ok) {
            state.SkipWithError("a run failed");
            return;
        }
        baselineFirst = !baselineFirst;
        oursTotal += oursSeconds;
        state.SetIterationTime(oursSeconds);
    }
    state.counters["baseline_ms"] = benchmark::Counter(baselineTotal * 1000 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(oursTotal / baselineTotal);
}

// A gigabyte from the loopback server into a file, through the whole download (attempt,
// space floor, progress) against curl fetching the same address with the same authority.
// Throughput is the inverse of time: the target is a ratio of at most 1.25. Both write into
// the temporary folder (TMPDIR), which needs the gigabyte and the download's free-space
// margin beyond it.
void BM_DownloadGigabyte(benchmark::State &state)
{
    QTemporaryDir folder;
    QRandomGenerator random(28);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    test::LoopbackHttpsServer server;
    test::LoopbackResponse response;
    response.streamBytes = downloadBytes;
    response.stream = [block](qint64 offset, qsizetype size) { return block.mid(offset % block.size(), size); };
    server.route(QStringLiteral("/update.zip"), response);
    const QUrl url = server.url(QStringLiteral("/update.zip"));
    const QString authority = folder.filePath(QStringLiteral("authority.pem"));
    QFile pem(authority);
    if (!pem.open(QIODevice::WriteOnly) || pem.write(test::LoopbackHttpsServer::authority().toPem()) < 0) {
        state.SkipWithError("cannot write the authority");
        return;
    }
    pem.close();

    NetworkHttpClient client({test::LoopbackHttpsServer::authority()});
    const auto network = NetworkPath::routeTable(Clock::system());
    const auto volumes = VolumeInfo::system();
    const SparkleInstall::DownloadServices services{client, Clock::system(), *network, *volumes};
    const QString ours = folder.filePath(QStringLiteral("ours.zip"));
    const QString theirs = folder.filePath(QStringLiteral("curl.zip"));
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    qint64 reports = 0;
    compare(
        state,
        [&] {
            const auto answer = test::settle(
                SparkleInstall::download(services, url, ours, downloadBytes, [&](qint64, qint64) { ++reports; }));
            const bool whole = answer && QFileInfo(ours).size() == downloadBytes;
            QFile::remove(ours);
            return whole;
        },
        [&] {
            const bool ran = runTool(curl, {QStringLiteral("-s"), QStringLiteral("--cacert"), authority,
                                            QStringLiteral("-o"), theirs, url.toString()});
            const bool whole = ran && QFileInfo(theirs).size() == downloadBytes;
            QFile::remove(theirs);
            return whole;
        });
    state.counters["progress_reports"] = benchmark::Counter(double(reports) / double(state.iterations()));
}
BENCHMARK(BM_DownloadGigabyte)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The allocated size of a tree of 20,000 small files in 200 folders against du's. The target
// is a ratio of at most 1.3.
void BM_AllocatedSize(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString tree = folder.filePath(QStringLiteral("Large.app"));
    const QByteArray bytes(3000, 'x');
    for (int i = 0; i < treeFiles; ++i) {
        const QString path = tree + QStringLiteral("/Contents/Resources/group%1/item%2").arg(i % 200).arg(i);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the tree");
            return;
        }
    }
    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));
    compare(
        state, [&] { return UpdateSpace::allocatedSize(tree).value_or(0) > 0; },
        [&] {
            return runTool(du, {QStringLiteral("-s"), QStringLiteral("-B1"), tree});
        });
}
BENCHMARK(BM_AllocatedSize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace
