/*
 * Applies one finished job to the model. applyJobResult picks the handler for the type the outcome
 * holds, and the handler changes the queue rows, records, memories and messages. Only afterwards
 * does applyJobResult settle the journal and clear the user's cancel mark, which a handler may
 * still need. Handlers share helpers: listedRecord finds an app's place and record, and
 * replaceRecord writes both the list and the map. Of the handlers, applyUpdated and applyFailed
 * alone write history, through recordJobHistory.
 */
#include "queue/JobResultApply.h"

#include "core/Clock.h"
#include "core/Timestamp.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "records/CaskMismatches.h"
#include "records/FailedReleases.h"
#include "records/QueueRows.h"
#include "records/SameBuildReleases.h"
#include "records/SeparateAppReleases.h"
#include "records/UpdateSourceFacts.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <variant>

namespace quillmoss {

namespace {

// Inherits from each lambda and pulls their call operators into one overload set, so std::visit
// chooses by the type held. The visit below has no catch-all, so a new alternative in
// JobResult::Outcome without a lambda fails to compile instead of being dropped silently.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// Looks the text up under one fixed context, so a translation must be filed under that context to
// be found; without one Qt returns the source text.
QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

JobResultApply::JobResultApply(QuillmossModel &model, Services services)
    : m_model(model)
    , m_services(std::move(services))
{}

// Call it once per finished job: a second call with the same Updated result would append the app's
// path to the batch again and count the app twice.
int JobResultApply::applyJobResult(const JobResult &result)
{
    // std::visit needs the same return type from every lambda, so the handlers that return nothing
    // are followed by a 0.
    const int updated =
        std::visit(Overloaded{
                       [&](const JobResult::Updated &updated) {
                           return applyUpdated(result, updated.app, updated.verification, false);
                       },
                       [&](const JobResult::UpdatedItself &updated) {
                           return applyUpdated(result, updated.app, updated.verification, true);
                       },
                       [&](const JobResult::Failed &failed) { return applyFailed(result, failed.message); },
                       [&](const JobResult::AlreadyCurrent &current) {
                           applyAlreadyCurrent(result, current.app);
                           return 0;
                       },
                       [&](const JobResult::SeparateApp &separate) {
                           applySeparateApp(result, separate.link);
                           return 0;
                       },
                       [&](const JobResult::SameAsInstalled &same) {
                           applySameAsInstalled(result, same.app);
                           return 0;
                       },
                       [&](const JobResult::Missing &) {
                           applyMissing(result);
                           return 0;
                       },
                       [&](const JobResult::NeedsPermission &) {
                           applyNeedsPermission(result);
                           return 0;
                       },
                       [&](const JobResult::Cancelled &) {
                           applyCancelled(result);
                           return 0;
                       },
                       [&](const JobResult::Deferred &) {
                           applyDeferred(result);
                           return 0;
                       },
                   },
                   result.outcome);
    // The entry written, or none to come: the install's journal record has done its work.
    if (result.historyID)
        m_services.history.settleJournal(*result.historyID);
    // A cancel that came too late to stop this job must not end the app's next job at its start.
    IdSet byUser = m_model.cancelledByUser();
    // Has to follow the handler, because applyCancelled tells a user's cancel from a pause by this
    // mark.
    if (byUser.remove(result.id))
        m_model.setCancelledByUser(byUser);
    return updated;
}

// Treats app_open apart: the app joins the install-on-quit set, and neither the history nor the
// failure memory is touched, so the release does not count as failed. Any other reason leaves a
// history entry, a remembered failure and an error text.
int JobResultApply::applyFailed(const JobResult &result, const QString &message)
{
    if (result.failureReason == u"app_open") {
        // Not a failure of the release: the update waits for the user to quit the app.
        removeJob(result.id);
        // This path leaves the app's trigger in the model; on the path below, recordJobHistory
        // removes it when the app has a record.
        IdSet onQuit = m_model.installOnQuitIDs();
        onQuit.insert(result.id);
        m_model.setInstallOnQuitIDs(onQuit);
        m_model.showCompletionNotice(
            translated("%1 is still open. It updates as soon as you quit it.").arg(result.appName), {});
        return 0;
    }

    recordJobHistory(result.id, HistoryEntry::Outcome{HistoryEntry::Outcome::Failed{message}}, std::nullopt,
                     std::nullopt, std::nullopt, result.failureReason, result.failureDetail, result.historyID);
    removeJob(result.id);

    // Without a record the release key and source stay empty, but the failure is still remembered
    // under the app's id.
    const std::optional<AppRecord> record = m_model.recordsByID().contains(result.id)
                                                ? std::optional(m_model.recordsByID().value(result.id))
                                                : std::nullopt;
    const std::optional<QString> releaseKey = record ? record->releaseKey() : std::nullopt;
    const std::optional<UpdateSource> via =
        record && record->update ? std::optional(record->update->via) : std::nullopt;
    const FailedReleases::Entry entry = FailedReleases::Entry::forFailedInstall(
        releaseKey, Timestamp::fromDateTime(m_services.clock.now()), result.failureReason, result.failureDetail, via,
        result.manualDownloadURL);
    m_model.editFailed([&](FailedReleases &failed) { failed.entries.insert(result.id, entry); });

    if (const std::optional<JobResult::CaskMismatch> &cask = result.mismatchedCask)
        m_model.editCaskMismatches(
            [&](CaskMismatches &mismatches) { mismatches.record(result.id, cask->token, cask->version); });

    m_model.setLastError(message);
    return 0;
}

// Brings the record in line with the disk and writes no history entry, since nothing was
// installed. Editing a copy of the listed record keeps its other fields; only the versions change
// and the offer and check notes are cleared. For an unlisted app just the row and the trigger go.
void JobResultApply::applyAlreadyCurrent(const JobResult &result, const InstalledApp &app)
{
    removeJob(result.id);
    if (const auto listed = listedRecord(result.id)) {
        AppRecord current = listed->second;
        current.app.shortVersion = app.shortVersion;
        current.app.buildVersion = app.buildVersion;
        current.update.reset();
        current.checkFailed.reset();
        current.unsignedDownload.reset();
        current.managedNewerVersion.reset();
        replaceRecord(listed->first, current);
    }
    dropTrigger(result.id);
}

// Row, trigger and failure are cleared before the checks, so they go even when there is no listed
// record or release key to remember.
void JobResultApply::applySeparateApp(const JobResult &result, const std::optional<QUrl> &link)
{
    removeJob(result.id);
    dropTrigger(result.id);
    forgetFailure(result.id);
    const auto listed = listedRecord(result.id);
    if (!listed || !listed->second.releaseKey())
        return;

    const QString key = *listed->second.releaseKey();
    // The memory must hold the entry before applied() is called on it, or the record would come
    // back without this release taken into account.
    m_model.editSeparateApps([&](SeparateAppReleases &separate) { separate.entries.insert(result.id, {key, link}); });
    const AppRecord manual = m_model.separateApps().applied({listed->second}).constFirst();
    replaceRecord(listed->first, manual);
    m_model.saveLastScan();
    // One arg() call fills both places in a single pass. Chained calls would scan the inserted
    // name as well, so an app name containing "%2" would be taken for a place to fill.
    m_model.showCompletionNotice(
        translated("%1 %2 comes as a separate app, so Quillmoss didn’t install it. Download it yourself.")
            .arg(result.appName, manual.updateVersionText()),
        {});
}

// Pairs the release key with the version and build read from disk, then passes the record through
// that memory. Like applySeparateApp, it stops after the clean-up when there is no release key to
// store.
void JobResultApply::applySameAsInstalled(const JobResult &result, const InstalledApp &app)
{
    removeJob(result.id);
    dropTrigger(result.id);
    forgetFailure(result.id);
    const auto listed = listedRecord(result.id);
    if (!listed || !listed->second.releaseKey())
        return;

    const SameBuildReleases::Entry entry{*listed->second.releaseKey(), app.shortVersion, app.buildVersion};
    m_model.editSameBuildReleases([&](SameBuildReleases &same) { same.entries.insert(result.id, entry); });
    replaceRecord(listed->first, m_model.sameBuildReleases().hidden({listed->second}).constFirst());
    m_model.saveLastScan();
    // The text uses the copy fetched before the replacement, which still carries the offer.
    m_model.showCompletionNotice(translated("%1 is already up to date. Homebrew lists this release as %2.")
                                     .arg(result.appName, listed->second.updateVersionText()),
                                 {});
}

// The list and the map must lose the app together, or a lookup by id would still find an app the
// list no longer shows.
void JobResultApply::applyMissing(const JobResult &result)
{
    removeJob(result.id);
    QuillmossModel::Records records = m_model.records();
    records.removeIf([&](const AppRecord &record) { return record.id() == result.id; });
    m_model.setRecords(std::move(records));
    QuillmossModel::RecordMap byID = m_model.recordsByID();
    byID.remove(result.id);
    m_model.setRecordsByID(std::move(byID));
    IdSet updated = m_model.updatedIDs();
    updated.remove(result.id);
    m_model.setUpdatedIDs(updated);
    forgetFailure(result.id);
    m_model.setLastError(
        translated("%1 is no longer installed, so it was removed from the update list.").arg(result.appName));
}

// Remembers the attempt as a failure without setting a reason code, and unlike applyFailed writes
// no history entry. The key stays empty for an app without a record.
void JobResultApply::applyNeedsPermission(const JobResult &result)
{
    removeJob(result.id);
    FailedReleases::Entry entry;
    if (m_model.recordsByID().contains(result.id))
        entry.key = m_model.recordsByID().value(result.id).releaseKey();
    entry.at = Timestamp::fromDateTime(m_services.clock.now());
    m_model.editFailed([&](FailedReleases &failed) { failed.entries.insert(result.id, entry); });
    if (m_services.requestPermissionRecovery)
        m_services.requestPermissionRecovery();
    // The permission help says what went wrong; an error text beside it would say it twice.
    m_model.setLastError(std::nullopt);
}

// A user's cancel drops the row and the trigger, a cancel outside a pause drops the row alone, and
// a cancel under a pause keeps the row. The user's mark is tested first, so an app cancelled by
// hand during a pause is not queued again.
void JobResultApply::applyCancelled(const JobResult &result)
{
    // The mark itself goes at the end of every job, whatever its outcome.
    if (m_model.cancelledByUser().contains(result.id)) {
        removeJob(result.id);
        dropTrigger(result.id);
        return;
    }
    if (!m_model.installsPaused()) {
        removeJob(result.id);
        return;
    }
    // Stopped by the pause, not by the user: the job runs again when installs resume.
    QuillmossModel::Jobs jobs = m_model.jobs();
    for (UpdateJob &job : jobs) {
        if (job.id != result.id)
            continue;
        job.state = LoaderCellState::queued;
        // The total is left alone: a row stopped at 40 of 100 bytes goes back to 0 of 100.
        job.receivedBytes = 0;
    }
    m_model.setJobs(std::move(jobs));
}

// Being left to another manager is no failure, so a remembered one is forgotten and no history is
// written.
void JobResultApply::applyDeferred(const JobResult &result)
{
    removeJob(result.id);
    forgetFailure(result.id);
    if (m_model.recordsByID().contains(result.id))
        m_model.reportSetappDeferral(m_model.recordsByID().value(result.id));
}

int JobResultApply::applyUpdated(const JobResult &result, const InstalledApp &app,
                                 const std::optional<UpdateVerification> &verification, bool byItself)
{
    // An app that got there on its own is recorded as a self-updating one, whatever it was offered.
    const std::optional<QString> source =
        byItself ? std::optional(UpdateSourceFacts::of(UpdateSource::selfUpdating).labelText())
                 : std::optional<QString>();
    recordJobHistory(result.id, HistoryEntry::Outcome{HistoryEntry::Outcome::Updated{}}, app, verification, source,
                     std::nullopt, std::nullopt, result.historyID);

    // A missing verification does not list the app as unverified; only one that was made and fell
    // short does.
    if (verification && !isFullyVerified(*verification))
        m_model.setUnverifiedInBatch(m_model.unverifiedInBatch() + QStringList{result.appName});
    m_model.setInstalledPathsInBatch(m_model.installedPathsInBatch() + QuillmossModel::UrlList{app.path});

    // The finished row stays, with a full bar, until the install run clears its rows.
    QuillmossModel::Jobs jobs = m_model.jobs();
    for (UpdateJob &job : jobs) {
        if (job.id != result.id)
            continue;
        job.state = LoaderCellState::installed;
        job.receivedBytes = job.totalBytes;
    }
    m_model.setJobs(std::move(jobs));

    IdSet updated = m_model.updatedIDs();
    updated.insert(result.id);
    m_model.setUpdatedIDs(updated);
    TextMap keys = m_model.updatedKeys();
    const std::optional<QString> previousKey =
        m_model.recordsByID().contains(result.id) ? m_model.recordsByID().value(result.id).releaseKey() : std::nullopt;
    // With no key to store, the one left by an earlier update is removed, so it cannot be taken
    // for this update's.
    if (previousKey)
        keys.insert(result.id, *previousKey);
    else
        keys.remove(result.id);
    m_model.setUpdatedKeys(keys);

    // Starts from an empty record rather than a copy, so the old offer and check notes are gone.
    AppRecord fresh;
    fresh.app = app;
    const QuillmossModel::Records &records = m_model.records();
    const auto found = std::find_if(records.cbegin(), records.cend(),
                                    [&](const AppRecord &record) { return record.id() == result.id; });
    if (found != records.cend()) {
        replaceRecord(found - records.cbegin(), fresh);
    } else {
        QuillmossModel::RecordMap byID = m_model.recordsByID();
        byID.insert(result.id, fresh);
        m_model.setRecordsByID(std::move(byID));
    }
    m_model.saveLastScan();
    return 1;
}

// Sets the jobs only when a row was removed, so an unknown id leaves the model untouched.
void JobResultApply::removeJob(const QString &id)
{
    QuillmossModel::Jobs jobs = m_model.jobs();
    if (jobs.removeIf([&](const UpdateJob &job) { return job.id == id; }) > 0)
        m_model.setJobs(std::move(jobs));
}

// Once the trigger is gone, appEntry falls back to Trigger::you for this app.
void JobResultApply::dropTrigger(const QString &id)
{
    QuillmossModel::TriggerMap triggers = m_model.triggers();
    triggers.remove(id);
    m_model.setTriggers(triggers);
}

void JobResultApply::forgetFailure(const QString &id)
{
    m_model.editFailed([&](FailedReleases &failed) { failed.entries.remove(id); });
}

// Takes the place from the list and the record from the map. The index holds only until the list
// changes, so callers pass it to replaceRecord without altering the records in between.
std::optional<std::pair<qsizetype, AppRecord>> JobResultApply::listedRecord(const QString &id) const
{
    if (!m_model.recordsByID().contains(id))
        return std::nullopt;
    const QuillmossModel::Records &records = m_model.records();
    for (qsizetype index = 0; index < records.size(); ++index) {
        if (records.at(index).id() == id)
            return std::pair(index, m_model.recordsByID().value(id));
    }
    return std::nullopt;
}

// Keeps the list's and the map's copies equal. The index must be in range and the id must match
// the replaced record's, or the old id would stay behind in the map.
void JobResultApply::replaceRecord(qsizetype index, const AppRecord &record)
{
    QuillmossModel::Records records = m_model.records();
    records[index] = record;
    m_model.setRecords(std::move(records));
    QuillmossModel::RecordMap byID = m_model.recordsByID();
    byID.insert(record.id(), record);
    m_model.setRecordsByID(std::move(byID));
}

// Signature and bundle identifier must have passed outright. The other two are compared with
// false, and an empty optional is not equal to false, so a developer check that could not be made
// passes while one that answered no fails.
bool JobResultApply::isFullyVerified(const UpdateVerification &verification)
{
    return verification.signatureValid && verification.sameBundleID && verification.sameDeveloper != false
           && verification.gatekeeperAccepted != false;
}

} // namespace quillmoss
