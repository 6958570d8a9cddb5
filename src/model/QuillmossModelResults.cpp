/*
 * Puts the outcome of a scan into the model and keeps it consistent until the next one. The
 * records live both as a list and as a map by id, and the two are replaced together. Queries about
 * offered releases read the map, while the installed versions can be read again from disk without
 * a full scan. A scan requested during another is remembered in flags and started when the running
 * one ends.
 */
#include "model/QuillmossModel.h"

#include "core/Clock.h"
#include "model/ScanRecords.h"
#include "platform/UserDefaults.h"
#include "records/AppScanner.h"
#include "records/ScanCache.h"
#include "records/VersionReached.h"

#include <algorithm>

namespace quillmoss {

void QuillmossModel::applyScanResults(Records records, const ScanSummary &summary)
{
    // The remembered releases are applied before anything is stored, so the list and the map are
    // built from the same filtered records.
    records = m_separateApps.applied(m_sameBuildReleases.hidden(std::move(records)));
    setRecords(records);
    setRecordsByID(recordsByBundleID(records));
    setSummary(summary);
    recoverRestoreIfIdle();

    ModelServices::ListedApps listed;
    for (const AppRecord &record : std::as_const(m_records)) {
        // If several records share an id, the first one supplies the name and path.
        if (!listed.contains(record.id()))
            listed.insert(record.id(), {displayName(record.app), record.app.path});
    }
    if (!listed.isEmpty()) {
        QPointer<QuillmossModel> self(this);
        TaskHandle::start([self, listed](CancelToken) -> QCoro::Task<void> {
            ModelServices::ListedApps apps = listed;
            if (self)
                co_await self->refreshWaitingReturns(std::move(apps));
        });
    }

    setLastScan(summary.finishedAt.toDateTime());
    // Only the first scan moves the phase here; later scans leave it as it is.
    if (m_phase == Phase::firstScan)
        setPhase(pendingUpdates().isEmpty() ? Phase::allClear : Phase::ready);
    // The tool centre does nothing when no tool manager is enabled.
    TaskHandle::start([check = m_services.checkToolsIfStale](CancelToken) -> QCoro::Task<void> {
        co_await check(std::chrono::seconds(60));
    });
}

// Nothing is filtered here: the counts come from the records as given. If the summary says 5 are
// behind and the records give 3, the totals are recounted; if both say 3, the summary is returned
// untouched.
ScanSummary QuillmossModel::summaryWithoutSetapp(const Records &records, const ScanSummary &summary) const
{
    const PendingCount pending = countPending(records);
    if (pending.behind == summary.behind)
        return summary;
    ScanSummary recounted = summary;
    recounted.totalScanned = records.size();
    recounted.behind = pending.behind;
    recounted.securityFixes = pending.securityFixes;
    recounted.totalDownloadBytes = pending.downloadBytes;
    return recounted;
}

void QuillmossModel::settleTerminalRecoveries()
{
    // The ids are collected first because the loop below replaces the very map being iterated
    // here. An entry is settled once its app is gone from the records or no longer offers an
    // update.
    QStringList settled;
    for (auto entry = m_terminalRecoveriesByID.cbegin(); entry != m_terminalRecoveriesByID.cend(); ++entry) {
        const auto record = m_recordsByID.constFind(entry.key());
        if (record == m_recordsByID.constEnd() || !offersUpdate(*record))
            settled.append(entry.key());
    }
    for (const QString &id : std::as_const(settled)) {
        RecoveryMap recoveries = m_terminalRecoveriesByID;
        recoveries.remove(id);
        setTerminalRecoveriesByID(recoveries);
        FailedReleases failed = m_failed;
        failed.entries.remove(id);
        setFailed(failed);
        Jobs jobs = m_jobs;
        if (jobs.removeIf([&](const UpdateJob &job) { return job.id == id; }) > 0)
            setJobs(std::move(jobs));
    }
}

// The mark holds only for the release it was made for. If the noted key is 2.0 and the record now
// offers 2.1, the mark is dropped.
bool QuillmossModel::keepsUpdatedMark(const QString &id) const
{
    const auto record = m_recordsByID.constFind(id);
    if (record == m_recordsByID.constEnd() || !offersUpdate(*record))
        return false;
    const auto updatedKey = m_updatedKeys.constFind(id);
    return updatedKey != m_updatedKeys.constEnd() && record->releaseKey() == *updatedKey;
}

bool QuillmossModel::isMarkedUpdated(const QString &id) const
{
    return m_updatedIDs.contains(id);
}

QuillmossModel::OptionalText QuillmossModel::offeredReleaseKey(const QString &id) const
{
    const auto record = m_recordsByID.constFind(id);
    return record == m_recordsByID.constEnd() ? std::nullopt : record->releaseKey();
}

std::pair<QuillmossModel::OptionalText, std::optional<InstalledApp>>
QuillmossModel::offeredReleaseAndApp(const QString &id, const RecordMap &merged) const
{
    const auto record = merged.constFind(id);
    if (record == merged.constEnd())
        return {std::nullopt, std::nullopt};
    return {record->releaseKey(), record->app};
}

// The flag is separate from the key because a record can exist without offering an update.
std::pair<bool, QuillmossModel::OptionalText> QuillmossModel::pendingReleaseKey(const QString &id) const
{
    const auto record = m_recordsByID.constFind(id);
    if (record == m_recordsByID.constEnd())
        return {false, std::nullopt};
    return {offersUpdate(*record), record->releaseKey()};
}

void QuillmossModel::endScan(bool fromInstallTask)
{
    setScanning(false);
    if (!m_scanRequested || fromInstallTask)
        return;
    // The flags are read and cleared before the new scan starts, so one request leads to one scan.
    // A scan run by the install task returns above and leaves the request waiting.
    const bool freshCatalog = m_scanRequestedFreshCatalog;
    setScanRequested(false);
    setScanRequestedFreshCatalog(false);
    startScan(true, freshCatalog, false);
}

void QuillmossModel::requestFreshScan()
{
    forgetAcknowledgedVersions();
    if (m_installTask) {
        // The scan that ends the install run takes the request over.
        setScanRequested(true);
        setScanRequestedFreshCatalog(true);
        return;
    }
    startScan(true, true, false);
}

void QuillmossModel::startScan(bool force, bool freshCatalog, bool fromInstallTask)
{
    QPointer<QuillmossModel> self(this);
    TaskHandle::start([self, force, freshCatalog, fromInstallTask](CancelToken) -> QCoro::Task<void> {
        if (self)
            co_await self->scan(force, freshCatalog, fromInstallTask);
    });
}

// Without a set of ids, all records are considered. Apps with a job are passed over, as are
// records that have no update to settle.
void QuillmossModel::refreshInstalledVersions(const std::optional<IdSet> &only)
{
    bool changed = false;
    // An index is used because setRecords replaces the list inside the loop; its length stays the
    // same, so the index remains valid. The record reference must not be used after that call.
    for (qsizetype index = 0; index < m_records.size(); ++index) {
        const AppRecord &record = m_records.at(index);
        if (!record.update || record.app.isSetappManaged() || (only && !only->contains(record.id())))
            continue;
        if (std::any_of(m_jobs.cbegin(), m_jobs.cend(), [&](const UpdateJob &job) { return job.id == record.id(); }))
            continue;
        const std::optional<InstalledApp> fresh = m_scanner.readApp(record.app.path, m_followBetaChannels);
        if (!fresh
            || (fresh->shortVersion == record.app.shortVersion && fresh->buildVersion == record.app.buildVersion))
            continue;

        AppRecord refreshed = record;
        refreshed.app.shortVersion = fresh->shortVersion;
        refreshed.app.buildVersion = fresh->buildVersion;
        // If 3.2 is offered and 3.2 is now on disk, the update is dropped. If the disk shows 3.1,
        // the offer stays and only the installed version changes.
        if (installedVersionReached(*record.update, *fresh))
            refreshed.update.reset();
        refreshed.unsignedDownload.reset();
        refreshed.managedNewerVersion.reset();

        Records records = m_records;
        records[index] = refreshed;
        setRecords(std::move(records));
        RecordMap byID = m_recordsByID;
        byID.insert(refreshed.id(), refreshed);
        setRecordsByID(std::move(byID));
        changed = true;
    }
    if (!changed)
        return;
    if (m_phase == Phase::ready && pendingUpdates().isEmpty())
        setPhase(Phase::allClear);
    saveLastScan();
}

// Without a summary nothing is written, since the cache takes the records and their summary
// together.
void QuillmossModel::saveLastScan()
{
    if (m_summary)
        m_scanCache.save(m_records, *m_summary);
}

// Returns a copy with the settings of this moment, so changing a setting later does not alter a
// check already using it.
UpdateChecker QuillmossModel::checkerOptions() const
{
    UpdateChecker checker = m_checker;
    checker.checkHomebrew = m_checkHomebrew;
    checker.checkAppStore = m_showAppStore;
    checker.followBetaChannels = m_followBetaChannels;
    checker.includeBetas = m_includeBetas;
    checker.caskMismatches = m_caskMismatches;
    return checker;
}

} // namespace quillmoss
