/*
 * Turns the user's requests for one app, a selection, all apps or a notification's apps into
 * installs or into a visit to the App Store. Each path filters its records, lifts old holds from
 * those that qualify and passes them to requestUpdates, which queues them or first asks about open
 * apps. The holds must go first, because enqueue turns away an app with a remembered failure.
 * While the model has a rollback job, no request starts an install.
 */
#include "queue/UpdateQueue.h"

#include "core/RawEnum.h"
#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "platform/RunningApps.h"
#include "queue/QueueLog.h"
#include "records/UpdatePolicy.h"
#include "scan/NotificationHandler.h"

#include <QUrl>

#include <algorithm>

namespace quillmoss {

namespace {

bool takesOverCopy(const AppRecord &record)
{
    return record.update && record.update->takesOverCopy.value_or(false);
}

bool isPrerelease(const AppRecord &record)
{
    return record.update && record.update->prerelease.value_or(false);
}

// Only the App Store app can install it: this program cannot, or its store route failed before.
bool needsStoreApp(const AppRecord &record, const StoreFallbacks &fallbacks)
{
    return record.update && record.update->via == UpdateSource::macAppStore
           && (!record.canUpdateInApp() || fallbacks.entries.contains(record.id()));
}

// What a bulk request may hand to the install: the rest is left for the user to do by hand.
bool bulkEligible(const AppRecord &record, const QuillmossModel &model)
{
    // A failure that is remembered but not held passes here; releaseHolds then clears its entry,
    // without which enqueue would refuse the app.
    return record.canUpdateInApp() && !takesOverCopy(record) && !model.failed().isHeld(record.id());
}

QStringList idsOf(const QList<AppRecord> &records)
{
    QStringList ids;
    for (const AppRecord &record : records)
        ids.append(record.id());
    return ids;
}

// The user asked for these apps again: a hold after a rollback or a remembered failure no
// longer keeps them back.
void releaseHolds(QuillmossModel &model, const QStringList &ids)
{
    // Works on a copy and writes it back only if an id was really removed; the failures below are
    // likewise edited only when one of the ids has an entry.
    IdSet held = model.rollbackHeldIDs();
    for (const QString &id : ids)
        held.remove(id);
    if (held != model.rollbackHeldIDs())
        model.setRollbackHeldIDs(held);
    const bool remembered =
        std::any_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return model.failed().hasEntry(id); });
    if (remembered)
        model.editFailed([&](FailedReleases &failed) { failed.removeIDs(ids); });
}

IdSet without(IdSet ids, const QString &id)
{
    ids.remove(id);
    return ids;
}

// The handle is not kept, so nothing here can cancel the task. It owns a copy of the record but
// only points to the model, which must outlive it.
void openStorePage(QuillmossModel &model, const AppRecord &record)
{
    TaskHandle::start([model = &model, record](CancelToken) -> QCoro::Task<void> {
        AppRecord shown = record;
        co_await model->openAppStore(std::move(shown));
    });
}

} // namespace

void UpdateQueue::clearLastRunNotices()
{
    // A run in progress still owns its notices.
    if (m_model.isBusy())
        return;
    m_model.setLastError(std::nullopt);
    m_model.setPermissionRecoveryRequested(false);
}

void UpdateQueue::updateApp(const AppRecord &given)
{
    if (m_model.rollbackJob())
        return;
    clearLastRunNotices();
    // The caller's record may be older than the last scan, so the model's current one wins;
    // `given` serves only when the model no longer knows the id.
    const AppRecord record = m_model.recordsByID().value(given.id(), given);
    const InstalledApp &app = record.app;
    const bool behind = record.update && !app.isSetappManaged();
    qCInfo(lcQueue).noquote() << QStringLiteral("User requested update for %1 source=%2 behind=%3")
                                     .arg(app.name,
                                          record.update ? rawValue(record.update->via) : QStringLiteral("none"),
                                          behind ? QStringLiteral("yes") : QStringLiteral("no"));

    // An explicit request retries whatever earlier attempts and answers left behind.
    releaseHolds(m_model, {record.id()});
    // enqueue skips ids in this set, so an app updated earlier could not be queued again without
    // this.
    m_model.setUpdatedIDs(without(m_model.updatedIDs(), record.id()));
    // An immediate request replaces an earlier wait for the app to quit; requestUpdates may set
    // that wait again if the remembered choice is "later".
    m_model.setInstallOnQuitIDs(without(m_model.installOnQuitIDs(), record.id()));

    if (UpdatePolicy::isManagedBySetapp(app)) {
        qCInfo(lcQueue).noquote()
            << QStringLiteral("Explicit update ignored: %1 is managed by %2").arg(app.name, QStringLiteral("setapp"));
        m_model.reportSetappDeferral(record);
        return;
    }
    // From here on the record has an update, which routeUpdate relies on.
    if (!record.update) {
        qCCritical(lcQueue).noquote()
            << QStringLiteral("Explicit update ignored because no update is currently available for %1").arg(app.name);
        return;
    }
    routeUpdate(record);
}

// Needs `record.update` to be set, as it is read below without a check. The first route that fits
// wins, and the install is the last resort.
void UpdateQueue::routeUpdate(const AppRecord &record)
{
    const InstalledApp &app = record.app;
    // Comes first because a store app can count as updatable in the app and still be listed in the
    // fallbacks; further down it would be queued for the route that failed.
    if (needsStoreApp(record, m_model.storeFallbacks())) {
        openStorePage(m_model, record);
        return;
    }
    // Nothing is queued yet: until the user agrees, enqueue would refuse a record that takes over
    // a copy.
    if (record.canUpdateInApp() && takesOverCopy(record)) {
        // The answer comes back through answerTakeOver.
        m_model.setTakeOverQuestion(record);
        m_model.showSheet();
        return;
    }
    if (record.opensAppToUpdate()) {
        if (!m_desktop) {
            qCWarning(lcQueue).noquote() << QStringLiteral("Cannot open %1: no desktop to open it on").arg(app.name);
        } else if (const std::optional<QString> why = m_desktop->runningApps.openApplication(app.path.toLocalFile())) {
            qCWarning(lcQueue).noquote() << QStringLiteral("Opening %1 failed: %2").arg(app.name, *why);
        }
        return;
    }
    // A manual update without release notes has no page to open and falls through to
    // requestUpdates.
    if (record.update->isManual() && record.update->releaseNotesURL) {
        openUrl(*record.update->releaseNotesURL);
        return;
    }
    requestUpdates({record});
}

void UpdateQueue::updateSelected(const QList<AppRecord> &records)
{
    if (m_model.rollbackJob())
        return;
    clearLastRunNotices();
    qCInfo(lcQueue).noquote() << QStringLiteral("Update requested for %1 selected app(s)").arg(records.size());

    // Choosing one app is as explicit as its own button; a held failure among several stays held.
    const bool single = records.size() == 1;
    const FailedReleases &failed = m_model.failed();
    QList<AppRecord> eligible;
    for (const AppRecord &record : records) {
        // A failure marked as refused keeps the app out even when it is the only one chosen.
        const bool refused =
            failed.entries.contains(record.id()) && failed.entries.value(record.id()).refused.value_or(false);
        // With a held app A and an unheld app B selected, only B qualifies; with A selected alone,
        // A qualifies and its hold is lifted below.
        if (record.canUpdateInApp() && !takesOverCopy(record) && !refused
            && !m_model.storeFallbacks().entries.contains(record.id()) && (single || !failed.isHeld(record.id())))
            eligible.append(record);
    }
    // Only the apps about to be installed lose their holds; the ones filtered out keep theirs.
    releaseHolds(m_model, idsOf(eligible));
    if (!eligible.isEmpty())
        requestUpdates(eligible);
    // Gets the whole selection, yet no app is handled twice: a record that needs the store is
    // either not updatable in the app or in the fallbacks, and both kept it out of `eligible`.
    openStoreUpdates(records);
}

void UpdateQueue::updateAll()
{
    if (m_model.rollbackJob())
        return;
    qCInfo(lcQueue).noquote() << QStringLiteral("Update all requested");
    if (m_model.installsPaused()) {
        // The queue the user paused is what they want to go on; nothing new joins it.
        m_model.setInstallsPaused(false);
        startInstalls();
        return;
    }
    clearLastRunNotices();

    const QuillmossModel::Records pending = m_model.pendingUpdates();
    QList<AppRecord> eligible;
    for (const AppRecord &record : pending) {
        // Prereleases are left out here, while updateApp and updateSelected accept them.
        if (bulkEligible(record, m_model) && !isPrerelease(record)
            && !m_model.storeFallbacks().entries.contains(record.id()))
            eligible.append(record);
    }
    // Goes through all the records, not just the pending ones, and reports each Setapp app that
    // has a newer version; none of them is queued by this.
    for (const AppRecord &record : m_model.records()) {
        if (record.app.isSetappManaged() && record.managedNewerVersion)
            m_model.reportSetappDeferral(record);
    }
    releaseHolds(m_model, idsOf(eligible));
    // The store opens only when nothing can be installed here: with two eligible apps and one
    // store app pending, the two are queued and the store stays closed.
    if (!eligible.isEmpty())
        requestUpdates(eligible);
    else
        openStoreUpdates(pending);
}

QCoro::Task<void> UpdateQueue::updateFromNotification(QStringList ids)
{
    QList<AppRecord> candidates;
    for (const AppRecord &record : m_model.pendingUpdates()) {
        // The notification may be old, so its ids count only if their updates are still pending.
        // Held failures are dropped here already, so a single remaining app does not get past its
        // hold in updateSelected.
        if (ids.contains(record.id()) && bulkEligible(record, m_model) && !isPrerelease(record))
            candidates.append(record);
    }
    if (!candidates.isEmpty())
        updateSelected(candidates);
    else if (m_desktop)
        // Nothing left to update from it: the window shows where things stand.
        m_desktop->notifications.show();
    co_return;
}

void UpdateQueue::openStoreUpdates(const QList<AppRecord> &records)
{
    QList<AppRecord> storeOnly;
    for (const AppRecord &record : records) {
        if (needsStoreApp(record, m_model.storeFallbacks()))
            storeOnly.append(record);
    }
    // One app opens its own page, two or more open the store's list of updates, and none opens
    // nothing.
    if (storeOnly.size() == 1)
        openStorePage(m_model, storeOnly.first());
    else if (storeOnly.size() > 1)
        openUrl(QUrl(QStringLiteral("macappstore://showUpdatesPage")));
}

} // namespace quillmoss
