/*
 * Works out what the selection bar shows from the page and the model each time it is asked, and
 * caches nothing. The selected visible groups are narrowed to those with records, and these to the
 * candidates for a data backup; the buttons act on these lists through the page's action
 * callbacks, which may be unset. One `changed` signal stands for all properties, relayed from the
 * page and from the model.
 */
#include "ui/backups/SelectionBarPresenter.h"

#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "ui/backups/BackupsPagePresenter.h"

#include <QSet>

namespace quillmoss {

SelectionBarPresenter::SelectionBarPresenter(BackupsPagePresenter &page, QObject *parent)
    : QObject(parent)
    , m_page(page)
{
    connect(&m_page, &BackupsPagePresenter::changed, this, &SelectionBarPresenter::changed);
    QuillmossModel &model = m_page.model();
    // These model signals cover settings and progress that the getters read directly. With one
    // left out, QML would go on showing the old value until something else changed.
    for (const auto input : {&QuillmossModel::keepPreviousVersionChanged, &QuillmossModel::dataBackupAllChanged,
                             &QuillmossModel::dataBackupIDsChanged, &QuillmossModel::dataBackupExcludedIDsChanged,
                             &QuillmossModel::backUpAllProgressChanged, &QuillmossModel::recordsChanged})
        connect(&model, input, this, &SelectionBarPresenter::changed);
}

QList<BackupGroups::AppGroup> SelectionBarPresenter::selectedGroups() const
{
    QList<BackupGroups::AppGroup> selected;
    // A selected group that the page currently hides is skipped, so count() can be lower than the
    // page's selection: with a, b and c selected and b hidden, it is 2.
    for (const BackupGroups::AppGroup &group : m_page.visibleGroups()) {
        if (m_page.selected().contains(group.id))
            selected.append(group);
    }
    return selected;
}

QList<AppRecord> SelectionBarPresenter::selectedRecords() const
{
    QList<AppRecord> records;
    for (const BackupGroups::AppGroup &group : selectedGroups()) {
        if (group.record)
            records.append(*group.record);
    }
    return records;
}

QList<AppRecord> SelectionBarPresenter::candidates() const
{
    // Without this callback there are no candidates, which also hides the back-up-now button.
    const auto &all = m_page.actions().dataBackupCandidates;
    if (!all)
        return {};
    QSet<QString> ids;
    for (const AppRecord &record : all())
        ids.insert(record.id());
    QList<AppRecord> candidates;
    // Looping over the selected records rather than over the callback's list keeps the order of
    // the page.
    for (const AppRecord &record : selectedRecords()) {
        if (ids.contains(record.id()))
            candidates.append(record);
    }
    return candidates;
}

bool SelectionBarPresenter::busy() const
{
    const QuillmossModel &model = m_page.model();
    // A back-up-all run blocks the bar whichever apps it covers, so it is checked before the
    // selection.
    if (model.backUpAllProgress())
        return true;
    for (const BackupGroups::AppGroup &group : selectedGroups()) {
        if (m_page.isBusy(group.id))
            return true;
    }
    return false;
}

QString SelectionBarPresenter::countText() const
{
    return localizedInAppLanguage("%1 selected").arg(count());
}

bool SelectionBarPresenter::allSelected() const
{
    return m_page.allSelected();
}

QString SelectionBarPresenter::selectAllHelp() const
{
    return allSelected() ? localizedInAppLanguage("Deselect all") : localizedInAppLanguage("Select all");
}

bool SelectionBarPresenter::showsDataButton() const
{
    return m_page.model().keepPreviousVersion() && !selectedRecords().isEmpty();
}

bool SelectionBarPresenter::dataButtonStops() const
{
    // One app without data backup is enough for the button to turn it on: with one app on and one
    // off, a press turns both on, and the next press turns both off. With no records the loop
    // never runs and the answer is true, so pressDataButton() checks showsDataButton() first.
    const auto &backedUp = m_page.actions().isDataBackedUp;
    for (const AppRecord &record : selectedRecords()) {
        if (!backedUp || !backedUp(record.id()))
            return false;
    }
    return true;
}

QString SelectionBarPresenter::dataButtonTitle() const
{
    return dataButtonStops() ? localizedInAppLanguage("Stop backing up data")
                             : localizedInAppLanguage("Back up their data");
}

QString SelectionBarPresenter::dataButtonTip() const
{
    return dataButtonStops()
               ? localizedInAppLanguage("Their data is no longer saved before updates. What’s kept stays.")
               : localizedInAppLanguage("Saves each app’s settings and data before it updates.");
}

bool SelectionBarPresenter::deleteEnabled() const
{
    if (busy())
        return false;
    // Goes through all groups, not just the visible ones, so a selected group that is hidden can
    // also disable deletion. Without the callback, any selected group does.
    const auto &mayChange = m_page.actions().mayChange;
    for (const BackupGroups::AppGroup &group : m_page.groups()) {
        if (m_page.selected().contains(group.id) && (!mayChange || !mayChange(group.id)))
            return false;
    }
    return true;
}

void SelectionBarPresenter::toggleSelectAll()
{
    m_page.toggleSelectAll();
}

void SelectionBarPresenter::pressDataButton()
{
    const auto &setDataBackup = m_page.actions().setDataBackup;
    if (!showsDataButton() || !setDataBackup)
        return;
    // Decided once, before the loop: each call can change what isDataBackedUp answers, so asking
    // again halfway could flip the direction for the remaining apps.
    const bool on = !dataButtonStops();
    for (const AppRecord &record : selectedRecords())
        setDataBackup(on, record.id());
}

void SelectionBarPresenter::backUpNow()
{
    const auto &backUpAll = m_page.actions().backUpAllDataNow;
    if (busy() || !backUpAll)
        return;
    // Only ids are handed on, and an empty set never is, so a selection without candidates starts
    // no run.
    QSet<QString> ids;
    for (const AppRecord &record : candidates())
        ids.insert(record.id());
    if (!ids.isEmpty())
        backUpAll(ids);
}

void SelectionBarPresenter::askDelete()
{
    m_page.askDeleteSelected();
}

} // namespace quillmoss
