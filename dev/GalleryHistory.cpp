/*
 * Fills the sample Mac's history store with sample entries and then builds two independent page
 * presenters over it. The entries are stored, saved and flushed before either page is made. One
 * page gets its failed app entries opened and its rows located, the other a search query. Both
 * borrow the model, history and backups from the wiring in m_mac.
 */
#include "GalleryHistory.h"

#include "SampleHistory.h"
#include "app/AppWiring.h"
#include "app/InstallerKit.h"
#include "backups/AppDataBackups.h"
#include "history/HistoryStore.h"
#include "platform/AppLocator.h"
#include "platform/Platform.h"
#include "ui/pages/HistoryRowPresenter.h"

using namespace quillmoss;

GalleryHistory::GalleryHistory()
{
    if (!m_mac.isReady())
        return;
    AppWiring &wiring = m_mac.wiring();
    HistoryStore &history = wiring.history();
    // Entries are dated from the platform's clock and point into the sample's own Applications
    // folder.
    const QList<HistoryEntry> entries =
        sampleHistory(wiring.platform().clock.now(), m_mac.sample().systemRoot + QStringLiteral("/Applications"));
    history.setEntries(entries);
    history.save(entries);
    history.flush();
    m_page = makePage();
    m_searched = makePage();
    m_searched->setQuery(QStringLiteral("Nötekeeper"));
    for (const HistoryEntry &entry : entries) {
        // The kind is checked as well, so a failed entry of another kind stays closed.
        if (std::holds_alternative<HistoryEntry::Outcome::Failed>(entry.outcome.value)
            && entry.kind == HistoryEntry::Kind::app)
            m_page->openEntry(entry);
    }
    m_page->rows().locateNow(entries);
}

GalleryHistory::~GalleryHistory() = default;

std::unique_ptr<HistoryPagePresenter> GalleryHistory::makePage()
{
    AppWiring &wiring = m_mac.wiring();
    // The callback keeps this pointer, which stays valid because m_mac is declared before the
    // pages and so is destroyed after them.
    AppDataBackups *backups = &wiring.installer().dataBackups();
    return std::make_unique<HistoryPagePresenter>(
        HistoryPagePresenter::Services{.model = wiring.model(),
                                       .history = wiring.history(),
                                       .clock = wiring.platform().clock,
                                       .pendingToolIDs = [] { return QStringList(); },
                                       .hasBackups = [backups](const QString &id) { return backups->hasBackups(id); },
                                       .locator = AppLocator::applicationFolders(wiring.platform().paths),
                                       .goToUpdate = [](const QString &) {},
                                       .goToTools = [] {},
                                       .openDetail = [](const AppRecord &) {}});
}
