#include "ui/window/SheetViewPresenter.h"

#include "model/QuillmossModel.h"
#include "queue/UpdateQueue.h"
#include "records/AppLanguage.h"
#include "ui/window/ShortcutCenter.h"
#include "ui/window/UpdateEligibility.h"
#include "ui/window/WindowPages.h"

#include <QPointer>
#include <QTimer>

namespace quillmoss {

void SheetViewPresenter::perform(std::optional<ShortcutAction> action)
{
    if (!action)
        return;
    if (const std::optional<SheetTab> page = WindowPages::shownBy(*action))
        return setTab(*page);
    switch (*action) {
    case ShortcutAction::toggleAppearance:
        return toggleAppearance();
    case ShortcutAction::checkUpdates:
        m_model->requestFreshScan();
        return toast(localizedInAppLanguage("Checking for updates…"));
    case ShortcutAction::refreshInventory: {
        QPointer<SheetViewPresenter> self(this);
        TaskHandle::start([self](CancelToken) -> QCoro::Task<void> {
            if (self)
                co_await self->rescan();
        });
        return toast(localizedInAppLanguage("Refreshing inventory…"));
    }
    case ShortcutAction::updateSelected:
        return updateSelected();
    // Each page's own, answered above from the list of pages.
    case ShortcutAction::showApps:
    case ShortcutAction::showUpdates:
    case ShortcutAction::showIgnored:
    case ShortcutAction::showTools:
    case ShortcutAction::showHistory:
    case ShortcutAction::showBackups:
        return;
    case ShortcutAction::openSettings:
        if (m_shell.openSettings)
            m_shell.openSettings();
        return;
    case ShortcutAction::focusSearch:
        return focusSearch();
    case ShortcutAction::openSelectedDetails:
        return openSelectedDetails();
    case ShortcutAction::toggleSelectedIgnored:
        return toggleSelectedIgnored();
    case ShortcutAction::selectAllUpdates:
        return selectAllUpdates();
    case ShortcutAction::clearSelection:
        setSelection({});
        setIgnoreSelection({});
        return toast(localizedInAppLanguage("Selection cleared"));
    }
}

// From System too: the window cannot tell which way System looks now, so it picks Dark.
void SheetViewPresenter::toggleAppearance()
{
    const bool dark = m_model->appearance() != Appearance::dark;
    m_model->setAppearance(dark ? Appearance::dark : Appearance::light);
    toast(localizedInAppLanguage(dark ? "Dark mode enabled" : "Light mode enabled"));
}

// Picks the apps itself can update from the update selection, whatever page is shown; with
// none of those, every pending update goes instead of nothing.
void SheetViewPresenter::updateSelected()
{
    QList<AppRecord> taken;
    for (const AppRecord &record : m_model->records()) {
        if (m_selection.contains(record.id()) && record.update && !record.app.isSetappManaged())
            taken.append(record);
    }
    if (taken.isEmpty()) {
        m_queue->updateAll();
        return toast(localizedInAppLanguage("Updating available apps…"));
    }
    m_queue->updateSelected(taken);
    toast(localizedInAppLanguage("Updating %n selected apps…", int(taken.size())));
}

// The Apps page picks into the ignore selection; every other page, the Ignored one included,
// reads the update selection. The first in record order wins, not the first picked.
void SheetViewPresenter::openSelectedDetails()
{
    const IdSet &picked = m_tab == SheetTab::Apps ? m_ignoreSelection : m_selection;
    for (const AppRecord &record : m_model->records()) {
        if (picked.contains(record.id()))
            return setDetail(record);
    }
    toast(localizedInAppLanguage("Select an app first"));
}

// A mixed pick restores and ignores at once; the model's own notice for the ignore, with its
// undo, then says enough.
void SheetViewPresenter::toggleSelectedIgnored()
{
    if (m_ignoreSelection.isEmpty())
        return toast(localizedInAppLanguage("Select an app first"));
    const IdSet ignored = m_model->ignoredIDs();
    IdSet restore;
    IdSet ignore;
    for (const QString &id : std::as_const(m_ignoreSelection))
        (ignored.contains(id) ? restore : ignore).insert(id);
    if (!restore.isEmpty())
        m_model->removeIgnored(restore);
    setIgnoreSelection({});
    if (!ignore.isEmpty())
        return m_model->ignoreApps(ignore);
    toast(localizedInAppLanguage("Apps restored"));
}

void SheetViewPresenter::selectAllUpdates()
{
    IdSet ids;
    for (const AppRecord &record : UpdateEligibility::selectAllUpdates(m_model->pendingUpdates()))
        ids.insert(record.id());
    setSelection(ids);
    if (ids.isEmpty())
        return toast(localizedInAppLanguage("No installable updates"));
    toast(localizedInAppLanguage("%n updates selected", int(ids.size())));
}

// The flag serves a list built from the page switch itself; the notice, a turn later, serves
// one that already stands and is listening.
void SheetViewPresenter::focusSearch()
{
    setTab(SheetTab::Apps);
    if (!m_searchFocusPending) {
        m_searchFocusPending = true;
        Q_EMIT searchFocusPendingChanged();
    }
    QTimer::singleShot(0, this, &SheetViewPresenter::postFocusSearch);
}

bool SheetViewPresenter::takeSearchFocus()
{
    if (!m_searchFocusPending)
        return false;
    m_searchFocusPending = false;
    Q_EMIT searchFocusPendingChanged();
    return true;
}

void SheetViewPresenter::toast(const QString &message)
{
    m_shortcuts->showToast(message);
}

} // namespace quillmoss
