/*
 * Takes one scan of the installed apps from request to notifications. scan() asks admitScan() for
 * entry, awaits the check while its progress is shown, merges the outcome into the model's
 * records, prunes what the model remembers about earlier releases, and posts notifications before
 * endScan(). A request that meets a running scan or an install task is folded into the
 * scan-requested marks instead of being run. The model can be destroyed during a wait, so the
 * coroutines test a QPointer before they touch a member again.
 */
#include "model/QuillmossModel.h"

#include "core/Clock.h"
#include "core/ProgressRelay.h"
#include "core/Trigger.h"
#include "model/ScanRecords.h"
#include "model/WeeklySummary.h"
#include "platform/SettingForms.h"
#include "platform/UserDefaults.h"
#include "records/ScanCache.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <qcoro/qcorosignal.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <mutex>

namespace quillmoss {

namespace {

const QString lastWeeklySummaryKey = QStringLiteral("lastWeeklySummary");
constexpr qint64 unforcedScanGapMs = 60 * 1000;

// The newest progress the check reported, kept for finishing the relay with it.
struct LastProgress {
    std::mutex mutex;
    // Empty means the check reported nothing; checkWithProgress() then neither finishes the relay
    // nor waits for a delivery.
    std::optional<ProgressPair> value;
};

// Handing freed memory back walks every heap of the process and can take tens of milliseconds:
// it runs on a thread of the pool, where it holds up no frame of the window.
void handBackFreedMemory()
{
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

} // namespace

QCoro::Task<void> QuillmossModel::scan(bool force, bool freshCatalog, bool fromInstallTask)
{
    if (!admitScan(force, freshCatalog, fromInstallTask))
        co_return;
    QPointer<QuillmossModel> self(this);
    UpdateChecker::FullCheck check = co_await checkWithProgress(freshCatalog);
    // A model gone meanwhile has no one left to tell.
    if (!self)
        co_return;
    mergeScan(std::move(check.records), check.summary);
    co_await postNotifications();
    if (self)
        endScan(fromInstallTask);
}

// Admission sets m_scanning before scan() reaches its first wait, so a second request finds it
// set. Requests that meet an install task or a running scan are deferred, while an unforced one
// that comes too soon is dropped.
bool QuillmossModel::admitScan(bool force, bool freshCatalog, bool fromInstallTask)
{
    if (m_installTask && !fromInstallTask) {
        deferScan(freshCatalog);
        return false;
    }
    // The install task's own scan answers the deferred request, so both marks are cleared. If
    // another scan is still running, the next branch sets them again from this call's
    // freshCatalog.
    if (fromInstallTask) {
        setScanRequested(false);
        setScanRequestedFreshCatalog(false);
    }
    if (m_scanning) {
        deferScan(freshCatalog);
        return false;
    }
    // A last scan dated ahead of the clock does not count as recent, or no scan would run
    // until the clock caught up.
    if (!force && !m_records.isEmpty() && m_lastScan) {
        // A scan 59,999 ms ago turns the request away, one 60,000 ms ago lets it through, and a
        // last scan 5 seconds in the future gives -5,000 and lets it through too.
        const qint64 since = m_lastScan->msecsTo(m_clock.now());
        if (since >= 0 && since < unforcedScanGapMs)
            return false;
    }
    setScanning(true);
    setPhase(m_records.isEmpty() ? Phase::firstScan : Phase::scanning);
    if (!(m_scanProgress == ProgressPair{}))
        setScanProgress({});
    return true;
}

void QuillmossModel::deferScan(bool freshCatalog)
{
    // Several deferred requests become one, and a single wish for fresh catalogues is enough:
    // false, then true, then false leaves the mark true.
    setScanRequestedFreshCatalog(m_scanRequestedFreshCatalog || freshCatalog);
    setScanRequested(true);
}

QCoro::Task<UpdateChecker::FullCheck> QuillmossModel::checkWithProgress(bool freshCatalog)
{
    QPointer<QuillmossModel> self(this);
    auto delivered = std::make_shared<Trigger>();
    // Shared with the relay's callback, as is the trigger, because the callback may run after this
    // coroutine's frame is gone.
    auto finished = std::make_shared<bool>(false);
    auto relay =
        ProgressRelay<ProgressPair>::create(this, [self, delivered, finished](const ProgressPair &pair, bool final) {
            if (self && !(self->m_scanProgress == pair))
                self->setScanProgress(pair);
            if (final) {
                *finished = true;
                delivered->fire();
            }
        });
    auto last = std::make_shared<LastProgress>();
    UpdateChecker::Progress progress = [relay, last](int done, int total) {
        {
            // The lock lets the check report from another thread while this coroutine reads the
            // value.
            std::lock_guard lock(last->mutex);
            last->value = ProgressPair{done, total};
        }
        relay->send({done, total});
    };

    UpdateChecker checker = checkerOptions();
    UpdateChecker::FullCheck check;
    if (m_runCheck) {
        // Held by the frame: the check must not lose its code if the model goes meanwhile.
        const ScanCheck run = m_runCheck;
        check = co_await run(std::move(checker), std::move(progress), freshCatalog);
    } else {
        check = co_await checker.checkAll(std::move(progress), freshCatalog);
    }

    // Every value the check reported reaches scanProgress before the merge.
    std::optional<ProgressPair> lastValue;
    {
        std::lock_guard lock(last->mutex);
        lastValue = last->value;
    }
    if (lastValue && self) {
        relay->finish(*lastValue);
        // finish() may deliver the final pair before it returns. The trigger would then have fired
        // already, and waiting for its signal would never end.
        if (!*finished)
            co_await qCoro(delivered.get(), &Trigger::fired);
    }
    co_return check;
}

void QuillmossModel::mergeScan(Records fresh, const ScanSummary &checked)
{
    const Records merged = carryOverRecords(fresh, m_recordsByID);
    const ScanSummary summary = summaryWithoutSetapp(merged, checked);
    // The old IDs and m_lastScan are read before applyScanResults() runs, so the comparison
    // further down is with the state before this scan.
    IdSet oldIDs;
    for (const AppRecord &record : std::as_const(m_records))
        oldIDs.insert(record.id());
    const bool firstScan = !m_lastScan.has_value();
    const RecordMap byID = recordsByBundleID(merged);

    // A scan that found no apps says nothing about the remembered releases, so it leaves them
    // alone.
    if (!merged.isEmpty()) {
        // Pruned against the merged records, before the memory itself hides their updates.
        SameBuildReleases sameBuild = m_sameBuildReleases;
        sameBuild.entries.removeIf([&](const auto &entry) {
            const auto [key, app] = offeredReleaseAndApp(entry.key(), byID);
            return !SameBuildReleases::keepsEntry(entry.value(), key, app);
        });
        setSameBuildReleases(sameBuild);
    }

    applyScanResults(merged, summary);
    m_scanCache.save(merged, summary);

    if (!firstScan) {
        IdSet added;
        for (const AppRecord &record : merged) {
            if (!oldIDs.contains(record.id()))
                added.insert(record.id());
        }
        // With a and b known and a, b and c merged, the notice counts one new app. Apps that
        // vanished are not counted, and a first scan gives no notice.
        if (!added.isEmpty()) {
            const QString text =
                QCoreApplication::translate("Quillmoss", "Found %n new apps.", nullptr, int(added.size()));
            showCompletionNotice(text, {});
        }
    }

    handBackFreedMemory();
    pruneMemories();
    settleTerminalRecoveries();
    setPhase(pendingUpdates().isEmpty() ? Phase::allClear : Phase::ready);
    offerMacUpdaterImport();
}

void QuillmossModel::pruneMemories()
{
    // Each memory is filtered in a copy and handed to its setter, rather than changed in place
    // behind the setter's back.
    IdSet updated = m_updatedIDs;
    updated.removeIf([&](const QString &id) { return !keepsUpdatedMark(id); });
    setUpdatedIDs(updated);

    // One moment is used for all failed releases, so they are judged by the same time.
    const Timestamp now = Timestamp::fromDateTime(m_clock.now());
    FailedReleases failed = m_failed;
    failed.entries.removeIf([&](const auto &entry) {
        const auto [offers, key] = pendingReleaseKey(entry.key());
        return !entry.value().stillApplies(offers, key, now);
    });
    setFailed(failed);

    SeparateAppReleases separate = m_separateApps;
    separate.entries.removeIf([&](const auto &entry) {
        return !SeparateAppReleases::keepsEntry(entry.value(), offeredReleaseKey(entry.key()));
    });
    setSeparateApps(separate);

    StoreFallbacks fallbacks = m_storeFallbacks;
    fallbacks.entries.removeIf(
        [&](const auto &entry) { return !StoreFallbacks::keepsEntry(entry.value(), offeredReleaseKey(entry.key())); });
    setStoreFallbacks(fallbacks);

    TextMap keys = m_updatedKeys;
    keys.removeIf([&](const auto &entry) { return !isMarkedUpdated(entry.key()); });
    setUpdatedKeys(keys);
}

QList<Notifier::SecurityFix> QuillmossModel::notified(const Records &records) const
{
    QList<Notifier::SecurityFix> fixes;
    for (const AppRecord &record : records)
        fixes.append({record.id(), displayName(record.app), record.updateVersionText(),
                      record.releaseKey().value_or(QString())});
    return fixes;
}

QCoro::Task<void> QuillmossModel::postNotifications()
{
    QPointer<QuillmossModel> self(this);
    if (m_notifySecurity) {
        Records critical = pendingUpdates();
        // Relies on pendingUpdates() returning only records that have an update, since it is
        // dereferenced without a test.
        critical.removeIf([](const AppRecord &record) { return !record.update->isSecurityFix; });
        QList<Notifier::SecurityFix> fixes = notified(critical);
        co_await m_notifier.postCriticalUpdates(std::move(fixes));
        if (!self)
            co_return;
    }

    // Both passes come before the m_notifyUpdates test, so switching off update notifications does
    // not stop them.
    m_services.autoUpdatePass();
    m_services.runSnapshotPass();
    if (!m_notifyUpdates)
        co_return;

    // Collected after the automatic pass, so an app that has a job by now is not announced as
    // ready. Security fixes are left out as well, even when m_notifySecurity is off.
    IdSet queued;
    for (const UpdateJob &job : std::as_const(m_jobs))
        queued.insert(job.id);
    Records ready = pendingUpdates();
    ready.removeIf(
        [&](const AppRecord &record) { return record.update->isSecurityFix || queued.contains(record.id()); });
    QList<Notifier::SecurityFix> fixes = notified(ready);
    if (!m_weeklySummary) {
        co_await m_notifier.postUpdatesReady(std::move(fixes), false);
        co_return;
    }
    const QDateTime now = m_clock.now();
    const std::optional<QDateTime> last = SettingForms::objectDate(m_defaults, lastWeeklySummaryKey);
    if (!isWeeklySummaryDue(now, last, m_summaryWeekday, QTimeZone::systemTimeZone()))
        co_return;
    const bool posted = co_await m_notifier.postUpdatesReady(std::move(fixes), true);
    // The date is stored only after a summary was really posted; otherwise the next scan finds it
    // still due.
    if (posted && self && !m_defaults.setDate(lastWeeklySummaryKey, now))
        SettingForms::reportUnsaved(m_defaults, lastWeeklySummaryKey);
}

} // namespace quillmoss
