// The Backups page's selection mode: entering and leaving it, select-all over what the tab and
// the search leave visible, and the deletion of everything selected.
#include "records/AppLanguage.h"
#include "ui/backups/BackupSetupPresenter.h"
#include "ui/backups/BackupsPagePresenter.h"
#include "ui/backups/BackupsTotalsPresenter.h"
#include "ui/backups/SelectionBarPresenter.h"

namespace quillmoss {

BackupsTotalsPresenter *BackupsPagePresenter::totalsObject() const
{
    return m_totals;
}

SelectionBarPresenter *BackupsPagePresenter::selectionBarObject() const
{
    return m_selectionBar;
}

BackupSetupPresenter *BackupsPagePresenter::setupObject() const
{
    return m_setup;
}

// The selection starts empty on entering and is dropped on leaving. Entering also closes the open
// detail, hence the second signal.
void BackupsPagePresenter::toggleSelecting()
{
    m_selecting = !m_selecting;
    m_selected.clear();
    if (m_selecting)
        m_openID.reset();
    tell({&BackupsPagePresenter::selectionChanged, &BackupsPagePresenter::detailChanged});
}

bool BackupsPagePresenter::allSelected() const
{
    const QList<BackupGroups::AppGroup> visible = visibleGroups();
    // Without this, the loop would find nothing missing in an empty list and report everything as
    // selected.
    if (visible.isEmpty())
        return false;
    for (const BackupGroups::AppGroup &group : visible) {
        if (!m_selected.contains(group.id))
            return false;
    }
    return true;
}

void BackupsPagePresenter::toggleSelectAll()
{
    // Read before the set is cleared, since the answer depends on it. With A and B visible and A,
    // B and C selected it is true, so the press clears all three; with only A selected it is
    // false, and A and B end up selected.
    const bool all = allSelected();
    // Replaces the set: groups the tab or the search hide drop out of it.
    m_selected.clear();
    if (!all) {
        for (const BackupGroups::AppGroup &group : visibleGroups())
            m_selected.insert(group.id);
    }
    tell({&BackupsPagePresenter::selectionChanged});
}

QString BackupsPagePresenter::deleteSelectedTitle() const
{
    return localizedInAppLanguage("Delete the backups of %n apps?", int(m_selected.size()));
}

QString BackupsPagePresenter::deleteSelectedMessage() const
{
    return localizedInAppLanguage("Their kept versions and data backups are removed from this Mac. Data kept from "
                                  "a version you rolled back from goes to the Trash.");
}

void BackupsPagePresenter::askDeleteSelected()
{
    // The bar's own state is checked again here, so a press that arrives after deletion was
    // disabled opens no question.
    if (m_selected.isEmpty() || !m_selectionBar->deleteEnabled())
        return;
    m_deletingSelected = true;
    tell({&BackupsPagePresenter::deletingSelectedChanged});
}

void BackupsPagePresenter::closeDeleteSelected()
{
    if (!m_deletingSelected)
        return;
    m_deletingSelected = false;
    tell({&BackupsPagePresenter::deletingSelectedChanged});
}

void BackupsPagePresenter::confirmDeleteSelected()
{
    if (!m_deletingSelected)
        return;
    // Lowered before the deletion starts, so a second confirmation stops at the check above.
    m_deletingSelected = false;
    Q_EMIT deletingSelectedChanged();
    deleteSelected();
}

// Walks all groups rather than the visible ones, so a selected group is deleted even while the
// search or the tab hides it.
void BackupsPagePresenter::deleteSelected()
{
    QStringList ids;
    // In page order; ids that name no group fall out in deleteGroups.
    for (const BackupGroups::AppGroup &group : groups()) {
        if (m_selected.contains(group.id))
            ids.append(group.id);
    }
    // The ids are already gathered, so the selection can go before the deletion runs. A group that
    // deleteGroups skips because other work holds it doesn't stay selected.
    m_selected.clear();
    tell({&BackupsPagePresenter::selectionChanged});
    if (!ids.isEmpty())
        (void)deleteGroups(ids);
}

} // namespace quillmoss
