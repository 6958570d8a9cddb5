// The Backups page's group detail, its confirmations and the reinstall sheet: the part of the
// page that acts on the store through the model.
#include "backups/AppDataBackups.h"
#include "backups/BackupsLog.h"
#include "backups/DataManifest.h"
#include "backups/RollbackStore.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "records/RelativeDayTimeText.h"
#include "ui/backups/BackupEntries.h"
#include "ui/backups/BackupGroupDeletion.h"
#include "ui/backups/BackupsPagePresenter.h"
#include "ui/detail/DataRestorePromptPresenter.h"

#include <algorithm>
#include <utility>

namespace quillmoss {

// The clock from the services decides when there is one, and the system's UTC time stands in
// otherwise.
QDateTime BackupsPagePresenter::now() const
{
    return m_services->clock ? m_services->clock->now() : QDateTime::currentDateTimeUtc();
}

// The fallback means a caller gets a path even when no root is available at the moment, so a path
// from here is no proof that the store can be reached.
QString BackupsPagePresenter::storeRoot() const
{
    return m_services->source.store.availableBackupsRoot().value_or(m_services->source.store.backupsRoot());
}

// The pointer leads into the list behind groups(), so use it at once and don't keep it across
// anything that may rebuild that list. What has to last longer is copied, as askDeleteGroup does.
const BackupGroups::AppGroup *BackupsPagePresenter::groupOf(const QString &id) const
{
    for (const BackupGroups::AppGroup &group : groups()) {
        if (group.id == id)
            return &group;
    }
    return nullptr;
}

// Null in two cases: no detail is open, or the open id no longer names a group. Callers check the
// pointer for both.
const BackupGroups::AppGroup *BackupsPagePresenter::openGroup() const
{
    return m_openID ? groupOf(*m_openID) : nullptr;
}

bool BackupsPagePresenter::isBusy(const QString &id) const
{
    // Either kind of work counts, so a running data job also holds back a reinstall or a deletion
    // of the same app, and a reinstall holds back a restore asked for from an entry.
    return m_services->model.dataBusyIDs().contains(id) || m_services->model.reinstallingIDs().contains(id);
}

bool BackupsPagePresenter::openGroupBusy() const
{
    const BackupGroups::AppGroup *group = openGroup();
    return group && isBusy(group->id);
}

QList<BackupEntryLine> BackupsPagePresenter::entryRows() const
{
    const BackupGroups::AppGroup *group = openGroup();
    if (!group)
        return {};
    return BackupEntries::rows(
        *group,
        {.now = now(), .locale = m_services->model.appLocale(), .zone = m_services->zone, .expanded = m_expandedData});
}

void BackupsPagePresenter::showOpenDetail()
{
    const QString open = openIDText();
    if (open != m_shown.id && !m_shown.id.isEmpty()) {
        // This has to come before m_shown is filled again below, or the old entries and note would
        // be lost before the closing model could take them.
        m_closing = std::exchange(m_shown, {});
        m_closingEntryModel.setRows(m_closing.entries);
        Q_EMIT closingChanged();
    }
    m_shown = {.id = open, .entries = entryRows(), .note = detailNote()};
    m_entryModel.setRows(m_shown.entries);
}

QString BackupsPagePresenter::detailNote() const
{
    const BackupGroups::AppGroup *group = openGroup();
    // The note is for a group left with neither an app record nor a kept version. One kept version
    // is enough to silence it.
    if (!group || group->record || !group->keptVersions().isEmpty())
        return {};
    return localizedInAppLanguage("Only its data was kept. Install the app again to restore it.");
}

// The id is looked up at each press, so one from a row that has since gone gives nullopt and the
// request ends there. The entry is returned as a copy and doesn't depend on the list it was found
// in.
std::optional<BackupGroups::Entry> BackupsPagePresenter::openEntry(const QString &entryID) const
{
    const BackupGroups::AppGroup *group = openGroup();
    if (!group)
        return std::nullopt;
    for (const BackupGroups::Entry &entry : BackupEntries::entries(*group)) {
        if (entry.id == entryID)
            return entry;
    }
    return std::nullopt;
}

void BackupsPagePresenter::toggleExpandedData(const QString &entryID)
{
    // remove() tells whether the id was in the set, so one call both tests and collapses; only an
    // id that was absent is inserted and so expanded.
    if (!m_expandedData.remove(entryID))
        m_expandedData.insert(entryID);
    Q_EMIT changed();
}

void BackupsPagePresenter::askDeleteGroup(const QString &id)
{
    const BackupGroups::AppGroup *group = groupOf(id);
    if (!group || isBusy(id))
        return;
    // A copy, not the pointer: the title goes on naming the app even if the groups change while
    // the question is open. Only its id is used on confirmation, and deleteGroups looks that up
    // again.
    m_deletingApp = *group;
    tell({&BackupsPagePresenter::deleteGroupChanged});
}

void BackupsPagePresenter::askReinstall(const QString &entryID)
{
    const BackupGroups::AppGroup *group = openGroup();
    const std::optional<BackupGroups::Entry> entry = openEntry(entryID);
    // Passing this check is taken to mean that the entry has a backup, which is dereferenced below
    // without another test. A press that fails it is dropped silently.
    if (!group || !entry || BackupEntries::action(*group, *entry) != BackupEntries::Action::reinstall
        || isBusy(group->id))
        return;
    const bool hasData = AppDataBackups::latestDataBackup(storeRoot(), group->id).has_value();
    // The choice starts on when there is data to bring back and off when there is none; from then
    // on it follows the sheet through reinstallWithDataChanged.
    m_reinstallWithData = hasData;
    // A sheet still open is destroyed before the new one is made. Its connections go with it, so a
    // late finished signal from it can't clear the pointer to its successor. Deleting a null
    // pointer does nothing.
    delete m_reinstall.data();
    // What the sheet says of the data is read as it shows: it may have gone since the press.
    m_reinstall = new ReinstallPresenter({*entry->backup, group->name(), hasData},
                                         {.latestData = AppDataBackups::latestDataBackup(storeRoot(), group->id),
                                          .now = now(),
                                          .locale = m_services->model.appLocale(),
                                          .zone = m_services->zone},
                                         m_services->actions.reinstall, this);
    connect(m_reinstall, &ReinstallPresenter::reinstallWithDataChanged, this,
            [this] { m_reinstallWithData = m_reinstall && m_reinstall->reinstallWithData(); });
    connect(m_reinstall, &ReinstallPresenter::finished, this, [this] {
        // The sheet is still emitting finished when this runs, so deleting it directly would
        // destroy the sender in the middle of its own signal. The pointer is cleared before
        // reinstallSheetChanged, so listeners find no sheet.
        m_reinstall->deleteLater();
        m_reinstall = nullptr;
        Q_EMIT reinstallSheetChanged();
    });
    Q_EMIT reinstallSheetChanged();
}

void BackupsPagePresenter::requestEntryRestore(const QString &entryID)
{
    const BackupGroups::AppGroup *group = openGroup();
    const std::optional<BackupGroups::Entry> entry = openEntry(entryID);
    // The restoreData action stands for a group with a record and an entry with data; both are
    // dereferenced below on the strength of it.
    if (!group || !entry || BackupEntries::action(*group, *entry) != BackupEntries::Action::restoreData
        || isBusy(group->id))
        return;
    requestDataRestore(*group->record, entry->data->url);
}

// Both ways to a restore meet here, from an entry and from a returned app's card, so the check for
// a running app covers both. It ends in a refusal line or in an open question, and nothing is
// restored until confirmRestoreData.
void BackupsPagePresenter::requestDataRestore(const AppRecord &record, const QString &folder)
{
    // Each new request drops the refusal of the last one, which is why refusalChanged is told on
    // both ways out below.
    m_refusal.reset();
    // Without an isRunning callback the app counts as not running, and the request goes on.
    if (m_services->actions.isRunning && m_services->actions.isRunning(record)) {
        const BackupGroups::AppGroup *group = groupOf(record.id());
        // The group's display name comes first; the record's own name serves when no group has
        // this id or its display name is empty.
        const QString name = group && !group->displayName.isEmpty() ? group->displayName : record.app.name;
        m_refusal = localizedInAppLanguage("Quit %1 to restore its data.").arg(name);
        tell({&BackupsPagePresenter::refusalChanged});
        return;
    }
    // Read again at the press: what the row was built from may be stale.
    std::optional<DataBackup::Manifest> manifest = DataBackup::readCompleteManifest(folder);
    // Without a complete manifest no question opens, but the signals below still go out, since the
    // refusal may just have been cleared.
    if (manifest) {
        // The manifest is copied here and moved into the prompt afterwards. The other order would
        // leave m_restoring with a moved-from manifest.
        m_restoring = Restoring{record, folder, *manifest};
        // The question names the picked snapshot, not the app's newest.
        m_restorePrompt->open(record, DataBackup::Snapshot{folder, std::move(*manifest)});
    }
    tell({&BackupsPagePresenter::refusalChanged, &BackupsPagePresenter::restoreChanged});
}

// The data line and the restore button have different conditions: the line needs only a backup,
// the button also needs a record to restore into. A group with data but no record therefore gets
// the line, no button and an empty icon path.
ReturnedAppLine BackupsPagePresenter::returnedCard(const QString &id) const
{
    const BackupGroups::AppGroup *group = groupOf(id);
    if (!group)
        return {};
    const std::optional<DataBackup::Snapshot> data = AppDataBackups::latestDataBackup(storeRoot(), id);
    const QString dataLine = data ? localizedInAppLanguage("Data from %1 is kept.")
                                        .arg(relativeDayTimeText(data->manifest.date.toDateTime(), now(),
                                                                 m_services->model.appLocale(), m_services->zone))
                                  : QString();
    return {.nameLine = localizedInAppLanguage("%1 is back.").arg(group->name()),
            .dataLine = dataLine,
            .restores = group->record.has_value() && data.has_value(),
            .iconPath = group->record ? group->record->app.path.toLocalFile() : QString()};
}

void BackupsPagePresenter::requestReturnedRestore(const QString &id)
{
    const BackupGroups::AppGroup *group = groupOf(id);
    if (!group || !group->record)
        return;
    // The newest backup is looked up again at the press rather than taken from the card, which may
    // have been built earlier. If it has gone, nothing happens.
    if (const std::optional<DataBackup::Snapshot> data = AppDataBackups::latestDataBackup(storeRoot(), id))
        requestDataRestore(*group->record, data->url);
}

void BackupsPagePresenter::dismissReturn(const QString &id)
{
    m_services->model.stopWaitingForReturn(id);
    tell({&BackupsPagePresenter::contentChanged});
}

void BackupsPagePresenter::closeRestore()
{
    if (!m_restoring)
        return;
    // Cleared before cancel(), so a call that came back here from the prompt would stop at the
    // check above.
    m_restoring.reset();
    m_restorePrompt->cancel();
    tell({&BackupsPagePresenter::restoreChanged});
}

void BackupsPagePresenter::confirmRestoreData()
{
    if (!m_restoring)
        return;
    // The prompt was given the record and the snapshot by open(), so clearing m_restoring takes
    // nothing from the confirm() below. It closes the question first: title and message read as
    // empty from here on.
    m_restoring.reset();
    tell({&BackupsPagePresenter::restoreChanged});
    // Its answer lands in the refusal line.
    m_restorePrompt->confirm();
}

QString BackupsPagePresenter::restoreDataTitle() const
{
    return m_restoring ? m_restorePrompt->title() : QString();
}

QString BackupsPagePresenter::restoreDataMessage() const
{
    return m_restoring ? m_restorePrompt->message() : QString();
}

QList<BackupAlertButton> BackupsPagePresenter::restoreDataActions() const
{
    return {{.label = localizedInAppLanguage("Cancel"), .role = QStringLiteral("cancel")},
            {.label = localizedInAppLanguage("Restore data"), .role = QStringLiteral("destructive")}};
}

QString BackupsPagePresenter::deleteGroupTitle() const
{
    if (!m_deletingApp)
        return {};
    return localizedInAppLanguage("Delete %1’s backups?").arg(m_deletingApp->name());
}

QString BackupsPagePresenter::deleteGroupMessage() const
{
    return localizedInAppLanguage("Its kept versions and data backups are removed from this Mac. Data kept from a "
                                  "version you rolled back from goes to the Trash.");
}

QList<BackupAlertButton> BackupsPagePresenter::deleteGroupActions() const
{
    return {{.label = localizedInAppLanguage("Cancel"), .role = QStringLiteral("cancel")},
            {.label = localizedInAppLanguage("Delete"), .role = QStringLiteral("destructive")}};
}

void BackupsPagePresenter::closeDeleteGroup()
{
    if (!m_deletingApp)
        return;
    m_deletingApp.reset();
    tell({&BackupsPagePresenter::deleteGroupChanged});
}

void BackupsPagePresenter::confirmDeleteGroup()
{
    if (!m_deletingApp)
        return;
    // Taking the group out before anything is told means a second confirmation finds nothing to
    // delete.
    const QString id = std::exchange(m_deletingApp, std::nullopt)->id;
    tell({&BackupsPagePresenter::deleteGroupChanged});
    (void)deleteGroups({id});
}

// The ids are taken by value because the coroutine can outlive the call that started it, and both
// callers drop the returned task. Ids that name no group are passed over.
QCoro::Task<void> BackupsPagePresenter::deleteGroups(QStringList ids)
{
    QList<BackupGroups::AppGroup> doomed;
    for (const BackupGroups::AppGroup &group : groups()) {
        if (!ids.contains(group.id))
            continue;
        // Without a mayChange callback nothing is deleted. A held app is skipped on its own: of
        // three ids with one held, the other two are still deleted.
        if (!m_services->actions.mayChange || !m_services->actions.mayChange(group.id)) {
            qCInfo(lcRollback) << "Backups of" << group.id << "not deleted: other work holds the app";
            continue;
        }
        doomed.append(group);
    }
    if (doomed.isEmpty())
        co_return;
    // The detail closes before the work starts, and only when its group is among those really
    // going. This must stay above the move below, which empties doomed.
    if (m_openID && std::any_of(doomed.cbegin(), doomed.cend(), [this](const auto &g) { return g.id == *m_openID; })) {
        m_openID.reset();
        tell({&BackupsPagePresenter::detailChanged});
    }
    // The job owns its copy of the groups and holds only a pointer to the backup state, which has
    // to outlive it. Neither the job nor the code after the await touches the presenter, so the
    // page may go away meanwhile.
    auto work = [doomed = std::move(doomed), state = &m_services->source.backupState] {
        return BackupGroupDeletion::run(doomed, *state);
    };
    const bool done = co_await runOffMain(std::move(work));
    if (!done)
        qCInfo(lcRollback) << "Backups not deleted: the store is being moved";
}

} // namespace quillmoss
