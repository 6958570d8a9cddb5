#include "core/Clock.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "download/SparkleInstallReplace.h"
#include "platform/BundleSwap.h"
#include "platform/RunningApps.h"
#include "platform/SystemPaths.h"
#include "support/FakeHelperInstaller.h"
#include "support/FakeWindowList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <chrono>

#include <unistd.h>

using namespace quillmoss;

namespace {

using Instant = std::chrono::steady_clock::time_point;

double secondsBetween(Instant from, Instant to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The system's swap, noting when the new bundle was in place and how long the old one took to
// go.
class TimedSwap final : public BundleSwap
{
public:
    bool isWritable(const QString &folder) const override { return m_system->isWritable(folder); }
    Result<QString, SystemError> exchange(const QString &replacement, const QString &installed) const override
    {
        auto exchanged = m_system->exchange(replacement, installed);
        inPlace = std::chrono::steady_clock::now();
        return exchanged;
    }
    Result<void, SystemError> remove(const QString &path) const override
    {
        const Instant start = std::chrono::steady_clock::now();
        auto removed = m_system->remove(path);
        removal = secondsBetween(start, std::chrono::steady_clock::now());
        return removed;
    }
    Result<void, SystemError> removeFinderInfo(const QString &path) const override
    {
        return m_system->removeFinderInfo(path);
    }
    Result<std::optional<QByteArray>, SystemError> exchangeAt(const HeldItem &replacement,
                                                              const HeldItem &installed) const override
    {
        return m_system->exchangeAt(replacement, installed);
    }
    Result<void, SystemError> removeAt(const HeldItem &item) const override { return m_system->removeAt(item); }
    Result<void, SystemError> removeFinderInfoAt(const HeldItem &item) const override
    {
        return m_system->removeFinderInfoAt(item);
    }

    mutable Instant inPlace;
    mutable double removal = 0;

private:
    std::unique_ptr<BundleSwap> m_system = BundleSwap::system();
};

// A bundle of `files` files holding `bytes` in all, in folders of 100, with an executable.
void writeBundle(const QString &path, int files, qint64 bytes)
{
    static const QByteArray block = [] {
        QByteArray made(1 << 20, Qt::Uninitialized);
        QRandomGenerator(29).fillRange(reinterpret_cast<quint32 *>(made.data()), made.size() / 4);
        return made;
    }();
    if (!QDir().mkpath(path + QStringLiteral("/Contents/MacOS")))
        qFatal("cannot make the benchmark bundle");
    QFile info(path + QStringLiteral("/Contents/Info.plist"));
    if (!info.open(QIODevice::WriteOnly) || info.write("<plist/>") < 0)
        qFatal("cannot write the benchmark bundle");
    const qint64 each = bytes / files;
    for (int i = 0; i < files; ++i) {
        const QString folder = QStringLiteral("%1/Contents/Resources/%2").arg(path).arg(i / 100);
        if (i % 100 == 0 && !QDir().mkpath(folder))
            qFatal("cannot make the benchmark bundle");
        QFile file(QStringLiteral("%1/file-%2").arg(folder).arg(i));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark bundle");
        for (qint64 left = each; left > 0;) {
            const qint64 take = std::min<qint64>(left, block.size() - (i % 4096));
            file.write(block.constData() + (i % 4096), take);
            left -= take;
        }
    }
}

// One app folder with an installed bundle of the given size, and a fresh new one for each
// swap.
class SwapScene
{
public:
    SwapScene(int files, qint64 bytes)
        : m_files(files)
        , m_bytes(bytes)
        , m_paths(m_root.path() + QStringLiteral("/system"))
        , m_helper(m_root.path() + QStringLiteral("/system/Applications/Quillmoss.app"), m_paths, m_installer)
    {
        writeBundle(installed(), m_files, m_bytes);
    }

    QString installed() const { return m_root.path() + QStringLiteral("/system/Applications/Example.app"); }

    // Seconds until the new bundle was in place, and the removal of the old one.
    std::pair<double, double> replace(int round)
    {
        const QString replacement = QStringLiteral("%1/work-%2/Example.app").arg(m_root.path()).arg(round);
        writeBundle(replacement, m_files, m_bytes);
        // An update is unpacked and checked well before it is swapped in: its bytes are on the
        // disk by then, not still waiting to be written.
        ::sync();
        const Instant start = std::chrono::steady_clock::now();
        const auto replaced = QCoro::waitFor(
            SparkleInstall::replaceApp({{*m_apps, m_windows, Clock::system()}, m_swap, m_paths, m_helper},
                                       QUrl::fromLocalFile(installed()), QUrl::fromLocalFile(replacement)));
        if (!replaced)
            qFatal("the benchmark swap failed");
        return {secondsBetween(start, m_swap.inPlace), m_swap.removal};
    }

private:
    int m_files;
    qint64 m_bytes;
    QTemporaryDir m_root;
    SystemPaths m_paths;
    test::FakeHelperInstaller m_installer;
    PrivilegedHelperCoordinator m_helper;
    std::unique_ptr<RunningApps> m_apps = RunningApps::processTable();
    test::FakeWindowList m_windows;
    TimedSwap m_swap;
};

// Swaps of a 10 MB bundle of 100 files and of a 1 GB one of 20,000 files take turns; the
// figure is the time until the large one is in place over the small one's (1.0 = no slower),
// with the removal of the old bundles apart.
void BM_ReplaceApp(benchmark::State &state)
{
    SwapScene small(100, 10'000'000);
    SwapScene large(20'000, 1'000'000'000);
    double smallInPlace = 0, largeInPlace = 0, smallRemoval = 0, largeRemoval = 0;
    int round = 0;
    for (auto _ : state) {
        const auto [smallSeconds, smallRemoved] = small.replace(round);
        const auto [largeSeconds, largeRemoved] = large.replace(round++);
        smallInPlace += smallSeconds;
        largeInPlace += largeSeconds;
        smallRemoval += smallRemoved;
        largeRemoval += largeRemoved;
        state.SetIterationTime(largeSeconds);
    }
    if (state.iterations() > 0 && smallInPlace > 0) {
        const double rounds = double(state.iterations());
        state.counters["small_in_place_ms"] = smallInPlace / rounds * 1000;
        state.counters["large_vs_small"] = largeInPlace / smallInPlace;
        state.counters["small_removal_ms"] = smallRemoval / rounds * 1000;
        state.counters["large_removal_ms"] = largeRemoval / rounds * 1000;
    }
}
BENCHMARK(BM_ReplaceApp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
