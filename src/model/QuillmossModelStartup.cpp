/*
 * Brings the model to life between scans: it shows the cached result of the last scan, wires up
 * the events that come from outside, and reacts when an app quits. Cached records are checked
 * against the apps on disk before they are shown. A quitting app can resume an interrupted
 * restore, start an install that waited for the quit, or lead to a new look at its version and an
 * automatic pass. The delayed steps hold the model through a QPointer and go on only if
 * sleepThen() finds it still there.
 */
#include "model/QuillmossModel.h"

#include "core/Clock.h"
#include "model/ScanRecords.h"
#include "platform/AppActivation.h"
#include "platform/RunningApps.h"
#include "records/AppScanner.h"
#include "records/ScanCache.h"
#include "scan/NotificationHandler.h"

#include <chrono>

namespace quillmoss {

namespace {

using namespace std::chrono_literals;

// The cached summary stands while the kept records are the cached ones, as many apps behind;
// else the kept records are counted afresh (what was ignored is not known any more).
ScanSummary cachedSummary(const QList<AppRecord> &kept, const ScanCache::Payload &cached)
{
    // A set, so a record listed twice counts once when compared with the number of cached records.
    IdSet ids;
    for (const AppRecord &record : kept)
        ids.insert(record.id());
    const PendingCount pending = countPending(kept);
    // With 40 cached records and 3 behind, keeping 39 leads to a new count, and so does keeping
    // all 40 with only 2 still behind.
    if (ids.size() == cached.records.size() && pending.behind == countPending(cached.records).behind)
        return cached.summary;
    ScanSummary summary;
    summary.totalScanned = kept.size();
    summary.behind = pending.behind;
    summary.ignored = 0;
    summary.securityFixes = pending.securityFixes;
    summary.totalDownloadBytes = pending.downloadBytes;
    // The time stays that of the cached scan, since reading versions again is not a scan.
    summary.finishedAt = cached.summary.finishedAt;
    return summary;
}

} // namespace

// Whether the model is still there after the delay.
QCoro::Task<bool> QuillmossModel::sleepThen(QPointer<QuillmossModel> model, std::chrono::milliseconds delay)
{
    if (!model)
        co_return false;
    // Fetched before the wait, so the sleep does not go through the model pointer, which may be
    // null by the time it ends.
    Clock &clock = model->m_clock;
    const bool slept = co_await clock.sleepFor(delay);
    // A sleep that did not run its course counts as a missing model, so callers stop in both
    // cases.
    co_return slept &&model;
}

void QuillmossModel::showLastScan()
{
    const std::optional<ScanCache::Payload> cached = m_scanCache.load();
    if (!cached)
        return;
    Records kept;
    for (const AppRecord &record : cached->records) {
        if (OptionalRecord refreshed = refreshCachedRecord(record))
            kept.append(std::move(*refreshed));
    }
    // Nothing left to show: the window keeps its first-scan state until a scan ends.
    if (kept.isEmpty())
        return;
    const ScanSummary summary = cachedSummary(kept, *cached);
    applyScanResults(std::move(kept), summary);
}

// An app that cannot be read any more gives nothing and is dropped. If both versions match, the
// cached record is returned whole; if only the build number differs, the app already counts as
// updated.
QuillmossModel::OptionalRecord QuillmossModel::refreshCachedRecord(const AppRecord &cached) const
{
    const std::optional<InstalledApp> fresh = m_scanner.readApp(cached.app.path, m_followBetaChannels);
    if (!fresh)
        return std::nullopt;
    if (fresh->shortVersion == cached.app.shortVersion && fresh->buildVersion == cached.app.buildVersion)
        return cached;
    // Updated outside the last scan: what that scan found about it no longer holds.
    AppRecord updated;
    // Only the app's details and its new versions are carried over. With 2.1 cached and 2.2 on
    // disk, the record shows 2.2 without the update found for 2.1.
    updated.app = cached.app;
    updated.app.shortVersion = fresh->shortVersion;
    updated.app.buildVersion = fresh->buildVersion;
    return updated;
}

void QuillmossModel::connectOutsideEvents()
{
    // Every outside event holds the model weakly: one arriving after the model is gone does
    // nothing.
    QPointer<QuillmossModel> self(this);
    m_scheduler->setOnFire([self]() -> QCoro::Task<void> {
        // Forced, so the one-minute gap between scans does not apply, but without asking for fresh
        // catalogues.
        if (self)
            co_await self->scan(true, false, false);
    });
    m_scheduler->schedule(m_scanInterval);

    m_installConditions.setOnChange([self] {
        if (self)
            self->m_services.autoUpdatePass();
    });
    m_installConditions.start();

    m_notificationHandler.setOnUpdate([self](QStringList ids) {
        if (!self)
            return;
        TaskHandle::start([update = self->m_services.updateFromNotification, ids](CancelToken) -> QCoro::Task<void> {
            // Captures are const in this lambda, so the list is copied to have something that can
            // be moved.
            QStringList chosen = ids;
            co_await update(std::move(chosen));
        });
    });

    m_quitObserver = connect(&m_runningApps, &RunningApps::terminated, this,
                             [this](const QString &bundleID) { appDidTerminate(bundleID); });
    m_activeObserver =
        connect(&m_activation, &AppActivation::becameActive, this, [this] { refreshInstalledVersions(); });
}

void QuillmossModel::recoverRestoreIfIdle()
{
    // A running restore owns the journal.
    if (m_rollbackJob || m_restoringData)
        return;
    const std::optional<ModelServices::RestoreJournal> journal = m_services.readRestoreJournal();
    if (!journal)
        return;
    // The app's data must not change under it: the recovery waits until it quits.
    if (journal->bundleID && m_runningApps.isRunning(*journal->bundleID))
        return;
    // A second request while one recovery runs is dropped, not queued: the running one reads
    // the same journal.
    if (m_restoreRecovery->isRunning())
        return;
    // The task holds copies of the flight and the recovery function instead of the model, so it
    // does not depend on the model staying alive.
    TaskHandle::start(
        [flight = m_restoreRecovery, recover = m_services.recoverRestoreAtLaunch](CancelToken) -> QCoro::Task<void> {
            // The flight takes a job that answers with a bool, so the recovery is wrapped in one
            // that returns true once it ends.
            std::function<QCoro::Task<bool>()> job = [recover]() -> QCoro::Task<bool> {
                co_await recover();
                co_return true;
            };
            co_await flight->run(std::move(job));
        });
}

void QuillmossModel::appDidTerminate(const QString &bundleID)
{
    const std::optional<ModelServices::RestoreJournal> journal = m_services.readRestoreJournal();
    // A journal that names no app never equals the quitting one and is not acted on here.
    if (journal && journal->bundleID == bundleID)
        recoverRestoreIfIdle();

    QPointer<QuillmossModel> self(this);
    if (m_installOnQuitIDs.contains(bundleID)) {
        IdSet waiting = m_installOnQuitIDs;
        waiting.remove(bundleID);
        // Taken off the list before the delay, so a second quit within those two seconds does not
        // queue the install again.
        setInstallOnQuitIDs(waiting);
        TaskHandle::start([self, bundleID](CancelToken) -> QCoro::Task<void> {
            QPointer<QuillmossModel> model = self;
            QString id = bundleID;
            co_await enqueueAfterDelay(std::move(model), std::move(id));
        });
        // A waiting install takes precedence: the recheck and the automatic pass below are
        // skipped.
        return;
    }

    const auto record = m_recordsByID.constFind(bundleID);
    if (record != m_recordsByID.constEnd() && offersUpdate(*record)) {
        TaskHandle::start([self, bundleID](CancelToken) -> QCoro::Task<void> {
            QPointer<QuillmossModel> model = self;
            QString id = bundleID;
            co_await recheckAfterDelay(std::move(model), std::move(id));
        });
    }

    // Independent of the recheck above, so one quit can start both: the recheck after 3 seconds
    // and the pass after 4.
    if (m_updateOnQuit && m_waitingForQuitIDs.contains(bundleID)) {
        IdSet justQuit = m_justQuitIDs;
        justQuit.insert(bundleID);
        setJustQuitIDs(justQuit);
        TaskHandle::start([self, bundleID](CancelToken) -> QCoro::Task<void> {
            QPointer<QuillmossModel> model = self;
            QString id = bundleID;
            co_await autoPassAfterDelay(std::move(model), std::move(id));
        });
    }
}

QCoro::Task<void> QuillmossModel::enqueueAfterDelay(QPointer<QuillmossModel> model, QString id)
{
    QPointer<QuillmossModel> waiting = model;
    const bool present = co_await sleepThen(std::move(waiting), 2s);
    if (!present)
        co_return;
    // The versions are read again first, as the app may have updated itself while quitting;
    // enqueueIfEligible() then works from the current state.
    model->refreshInstalledVersions(IdSet{id});
    model->m_services.enqueueIfEligible(id);
}

QCoro::Task<void> QuillmossModel::recheckAfterDelay(QPointer<QuillmossModel> model, QString id)
{
    QPointer<QuillmossModel> waiting = model;
    const bool present = co_await sleepThen(std::move(waiting), 3s);
    if (!present)
        co_return;
    model->refreshInstalledVersions(IdSet{id});
}

QCoro::Task<void> QuillmossModel::autoPassAfterDelay(QPointer<QuillmossModel> model, QString id)
{
    QPointer<QuillmossModel> waiting = model;
    const bool present = co_await sleepThen(std::move(waiting), 4s);
    if (!present)
        co_return;
    // Refreshed before the pass, so the pass does not go by the version from before the quit.
    model->refreshInstalledVersions(IdSet{id});
    model->m_services.autoUpdatePass();
}

QCoro::Task<void> QuillmossModel::refreshWaitingReturns(ModelServices::ListedApps apps)
{
    QPointer<QuillmossModel> self(this);
    // A local copy keeps the function alive through the wait even if the model, and m_services
    // with it, is gone.
    const auto refresh = m_services.refreshKeptApps;
    const IdSet returned = co_await refresh(std::move(apps));
    if (self)
        setWaitingReturnIDs(returned);
}

} // namespace quillmoss
