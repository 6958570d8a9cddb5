#include "support/ModelFixture.h"

#include "support/Eventually.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <cstddef>

#include <dlfcn.h>

namespace {

// Every call the model makes to hand freed memory back, seen on its way to the C library.
std::atomic<int> memoryTrims{0};
std::atomic<int> memoryTrimsOnMainThread{0};

} // namespace

extern "C" int malloc_trim(size_t pad) noexcept
{
    ++memoryTrims;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        ++memoryTrimsOnMainThread;
    using Trim = int (*)(size_t);
    static const auto trim = reinterpret_cast<Trim>(dlsym(RTLD_NEXT, "malloc_trim"));
    return trim ? trim(pad) : 0;
}

namespace quillmoss::test {
namespace {

using Phase = QuillmossModel::Phase;

class ScanRun : public ModelFixture
{
protected:
    // Starts a scan that stops at the check until releaseChecks().
    QCoro::Task<void> startHeldScan(QuillmossModel &model, bool force, bool freshCatalog, bool fromInstallTask)
    {
        checkGate = std::make_shared<Trigger>();
        return model.scan(force, freshCatalog, fromInstallTask);
    }

    static TaskHandle installRun()
    {
        return TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; });
    }
};

TEST_F(ScanRun, TheMinuteGuardSkipsOnlyAnUnforcedScanSoonAfterOneThatListedApps)
{
    const auto model = makeModel();
    const AppRecord listed = makeRecord(QStringLiteral("a"), QStringLiteral("2.0"));
    checkRecords = {listed};
    const struct {
        const char *name;
        bool listsApps;
        std::optional<int> lastScanSecondsAgo;
        bool force;
        bool scans;
    } cases[] = {
        {"30 s after a scan", true, 30, false, false},      {"30 s after, nothing listed", false, 30, false, true},
        {"30 s after, forced", true, 30, true, true},       {"just now", true, 0, false, false},
        {"a minute after", true, 60, false, true},          {"last scan an hour ahead", true, -3600, false, true},
        {"never scanned", true, std::nullopt, false, true},
    };
    for (const auto &c : cases) {
        model->setRecords(c.listsApps ? QuillmossModel::Records{listed} : QuillmossModel::Records{});
        model->setLastScan(c.lastScanSecondsAgo ? std::optional(clock.now().addSecs(-*c.lastScanSecondsAgo))
                                                : std::nullopt);
        model->setPhase(Phase::allClear);
        checks.clear();
        notificationCenter.requests.clear();
        QSignalSpy phase(model.get(), &QuillmossModel::phaseChanged);

        QCoro::waitFor(model->scan(c.force, false, false));
        EXPECT_EQ(checks.size(), c.scans ? 1u : 0u) << c.name;
        EXPECT_FALSE(model->scanning()) << c.name;
        if (!c.scans) {
            EXPECT_EQ(phase.size(), 0) << c.name;
            EXPECT_TRUE(notificationCenter.requests.isEmpty()) << c.name;
            EXPECT_FALSE(model->scanRequested()) << c.name;
        }
        // Each case may announce the update afresh.
        defaults.remove(QStringLiteral("ready-a-2.0|"));
    }
}

TEST_F(ScanRun, CallsDuringAScanBecomeOneForcedScanAfterIt)
{
    const auto model = makeModel();
    checkRecords = {makeRecord(QStringLiteral("a"))};
    QCoro::Task<void> running = startHeldScan(*model, true, false, false);
    ASSERT_TRUE(model->scanning());
    EXPECT_EQ(model->phase(), Phase::firstScan);

    QCoro::waitFor(model->scan(false, false, false));
    QCoro::waitFor(model->scan(true, true, false));
    QCoro::waitFor(model->scan(true, false, false));
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_TRUE(model->scanRequested());
    EXPECT_TRUE(model->scanRequestedFreshCatalog());

    releaseChecks();
    QCoro::waitFor(running);
    ASSERT_TRUE(eventually([&] { return checks.size() == 2 && !model->scanning(); })) << checks.size() << " checks";
    EXPECT_TRUE(checks[1].freshCatalog);
    EXPECT_FALSE(model->scanRequested());
    EXPECT_FALSE(model->scanRequestedFreshCatalog());
    drainEvents();
    EXPECT_EQ(checks.size(), 2u);
}

TEST_F(ScanRun, TheFinalScanOfAnInstallRunSatisfiesTheRequestsMadeBeforeIt)
{
    const auto model = makeModel();
    model->setInstallTask(installRun());
    QCoro::waitFor(model->scan(true, false, false));
    model->requestFreshScan();
    drainEvents();
    EXPECT_TRUE(checks.empty());
    EXPECT_TRUE(model->scanRequested());
    EXPECT_TRUE(model->scanRequestedFreshCatalog());

    QCoro::waitFor(model->scan(true, true, true));
    drainEvents();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_TRUE(checks[0].freshCatalog);
    EXPECT_FALSE(model->scanRequested());
    EXPECT_FALSE(model->scanRequestedFreshCatalog());
    EXPECT_FALSE(model->scanning());
}

TEST_F(ScanRun, ACallDuringTheFinalScanIsLeftForTheInstallRunToStart)
{
    const auto model = makeModel();
    model->setInstallTask(installRun());
    QCoro::Task<void> final = startHeldScan(*model, true, true, true);
    QCoro::waitFor(model->scan(true, false, false));
    EXPECT_TRUE(model->scanRequested());
    EXPECT_FALSE(model->scanRequestedFreshCatalog());

    releaseChecks();
    QCoro::waitFor(final);
    drainEvents();
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_FALSE(model->scanning());
    EXPECT_TRUE(model->scanRequested());

    // The install run, once it has let go of its task, starts the request as any caller may.
    model->setInstallTask({});
    model->setScanRequested(false);
    QCoro::waitFor(model->scan(true, model->scanRequestedFreshCatalog(), false));
    EXPECT_EQ(checks.size(), 2u);
}

TEST_F(ScanRun, EveryProgressValueArrivesBeforeTheMerge)
{
    const auto model = makeModel();
    model->setScanProgress({5, 9});
    checkRecords = {makeRecord(QStringLiteral("a")), makeRecord(QStringLiteral("b")), makeRecord(QStringLiteral("c"))};
    QList<ProgressPair> seen;
    QObject::connect(model.get(), &QuillmossModel::scanProgressChanged, [&] { seen.append(model->scanProgress()); });
    std::optional<ProgressPair> atMerge;
    QObject::connect(model.get(), &QuillmossModel::recordsChanged, [&] { atMerge = model->scanProgress(); });

    QCoro::Task<void> running = startHeldScan(*model, true, false, false);
    EXPECT_EQ(model->scanProgress(), (ProgressPair{0, 0}));
    releaseChecks();
    QCoro::waitFor(running);
    EXPECT_EQ(atMerge, (ProgressPair{3, 3}));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), (ProgressPair{0, 0}));
    EXPECT_EQ(seen.last(), (ProgressPair{3, 3}));
    EXPECT_EQ(model->scanProgress(), (ProgressPair{3, 3}));
}

TEST_F(ScanRun, AModelGoneDuringTheCheckEndsTheScanQuietly)
{
    auto model = makeModel();
    checkRecords = {makeRecord(QStringLiteral("a"), QStringLiteral("2.0"))};
    QCoro::Task<void> running = startHeldScan(*model, true, false, false);
    model.reset();
    releaseChecks();
    QCoro::waitFor(running);
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_EQ(autoUpdatePasses, 0);
    EXPECT_TRUE(notificationCenter.requests.isEmpty());
}

TEST_F(ScanRun, TheCheckIsBuiltFromTheScanSettings)
{
    defaults.setBool(QStringLiteral("checkHomebrew"), false);
    defaults.setBool(QStringLiteral("followBetaChannels"), false);
    defaults.setBool(QStringLiteral("includeBetas"), true);
    const auto model = makeModel();
    CaskMismatches mismatches;
    mismatches.entries.insert(QStringLiteral("a"), {{QStringLiteral("a-cask"), QStringLiteral("1.0")}});
    model->setCaskMismatches(mismatches);
    model->setShowAppStore(false);
    drainEvents();
    checks.clear();

    QCoro::waitFor(model->scan(true, false, false));
    ASSERT_EQ(checks.size(), 1u);
    const UpdateChecker &checker = checks[0].checker;
    EXPECT_FALSE(checker.checkHomebrew);
    EXPECT_FALSE(checker.checkAppStore);
    EXPECT_FALSE(checker.followBetaChannels);
    EXPECT_TRUE(checker.includeBetas);
    EXPECT_EQ(checker.caskMismatches, mismatches);
}

// The merge hands the memory the check freed back to the system, which walks every heap of the
// process: off the main thread, or the window misses frames after each scan.
TEST_F(ScanRun, FreedMemoryIsHandedBackOffTheMainThread)
{
    const auto model = makeModel();
    checkRecords = {makeRecord(QStringLiteral("a"), QStringLiteral("2.0"))};
    const int before = memoryTrims;
    const int beforeOnMain = memoryTrimsOnMainThread;

    QCoro::waitFor(model->scan(true, false, false));
    EXPECT_TRUE(eventually([&] { return memoryTrims > before; })) << "no memory handed back after the scan";
    EXPECT_EQ(memoryTrimsOnMainThread, beforeOnMain);
}

} // namespace
} // namespace quillmoss::test
