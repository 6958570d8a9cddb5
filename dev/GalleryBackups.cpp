/*
 * Builds one or two presenters of the backups page over a single sample Mac and drives them,
 * through the calls a user's clicks would make, into the state that the chosen kind names. The
 * constructor writes the sample store first, except for the empty kind, then fills m_page and
 * m_searched itself or through one of the show methods. makePage wires every page to the same
 * model, store and defaults, so what one step changes there is seen by pages made later. Reading
 * the store needs the event loop, which is why settle runs before rows or entries are looked at.
 * If the Mac or the store cannot be made, both pages stay null.
 */
#include "GalleryBackups.h"

#include "app/AppWiring.h"
#include "backups/RollbackStore.h"
#include "platform/Platform.h"
#include "platform/PrivateSize.h"
#include "rollback/RollbackCenter.h"
#include "support/BackupStoreBuilder.h"
#include "support/SampleBackupStore.h"
#include "ui/backups/BackupsPagePresenter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTextStream>

using namespace quillmoss;

namespace {

// Until the page's groups and kept icons are read, for at most ten seconds.
void settle(BackupsPagePresenter &page)
{
    // When the time is up the loop ends without an error, and the caller goes on with whatever has
    // been read so far.
    const QDeadlineTimer deadline(10'000);
    // Only groups that have a kept icon are waited for. An empty group list counts as read, so the
    // loop below also asks that the page is built and its source is idle.
    const auto iconsRead = [&page] {
        for (const BackupGroups::AppGroup &group : page.groups()) {
            if (group.keptIcon && page.keptIconURL(group.id).isEmpty())
                return false;
        }
        return true;
    };
    // Each pass handles events for at most 50 ms, so the deadline is looked at again even while
    // events keep coming.
    while (!deadline.hasExpired() && !(page.isBuilt() && !page.source().isBuilding() && iconsRead()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

GalleryBackups::GalleryBackups(Kind kind)
{
    if (!m_mac.isReady())
        return;
    AppWiring &wiring = m_mac.wiring();
    // Handled before the sample store is written, so this page finds nothing kept.
    if (kind == Kind::empty) {
        // Two apps' data chosen, so the panel counts them.
        const QuillmossModel::Records records = wiring.model().records();
        // A set, so its size counts distinct apps. With fewer than two apps that have a managed
        // source, the loop ends at the last record with a smaller choice.
        IdSet chosen;
        for (qsizetype i = 0; i < records.size() && chosen.size() < 2; ++i) {
            if (records.at(i).hasManagedSource())
                chosen.insert(records.at(i).id());
        }
        wiring.model().setDataBackupIDs(chosen);
        m_page = makePage();
        settle(*m_page);
        return;
    }
    const QString root = wiring.rollback().store().store.backupsRoot();
    // The entries are dated by the same clock that makePage gives the page, so their ages agree
    // with what the page takes for now.
    if (!test::writeSampleBackupStore(root, wiring.platform().clock.now())) {
        QTextStream(stderr) << "quillmoss-inspect: cannot write the sample backup store in " << root << '\n';
        return;
    }
    if (kind == Kind::detail) {
        showDetail();
        return;
    }
    if (kind == Kind::reinstall) {
        showReinstall();
        return;
    }
    if (kind == Kind::select) {
        showSelection();
        return;
    }
    m_page = makePage();
    m_page->rowTapped(QStringLiteral("com.example.notekeeper"));
    // A presenter of its own, so the filter and the search leave the first page as it is.
    // Notekeeper is installed, and the removed filter therefore leaves the query without a match.
    m_searched = makePage();
    m_searched->setFilter(BackupsPagePresenter::Filter::removed);
    m_searched->setQuery(QStringLiteral("Notekeeper"));
    settle(*m_page);
    settle(*m_searched);
}

// The pages are declared after m_mac and so are destroyed before it, while the wiring they refer
// to still exists.
GalleryBackups::~GalleryBackups() = default;

// Needs a ready m_mac. The page keeps the address of the platform's clock and must not outlive the
// Mac.
std::unique_ptr<BackupsPagePresenter> GalleryBackups::makePage()
{
    AppWiring &wiring = m_mac.wiring();
    RollbackCenter &rollback = wiring.rollback();
    UserDefaults &defaults = *wiring.platform().defaults;
    auto page = std::make_unique<BackupsPagePresenter>(
        BackupsPagePresenter::Services{.model = wiring.model(),
                                       .defaults = defaults,
                                       .progress = DataProgress::shared(),
                                       .source = {.model = wiring.model(),
                                                  .store = rollback.store().store,
                                                  .defaults = defaults,
                                                  .backupState = BackupState::shared(),
                                                  .sizes = PrivateSize::system()},
                                       .openSettings = {},
                                       .refreshReturnedApps = {},
                                       .actions = BackupsPagePresenter::actionsOf(rollback),
                                       .clock = &wiring.platform().clock});
    page->pageAppeared();
    return page;
}

void GalleryBackups::showDetail()
{
    m_page = makePage();
    // The entries are read right after the tap, so the page has to be built by then.
    settle(*m_page);
    m_page->rowTapped(QStringLiteral("com.example.notekeeper"));
    for (const BackupEntryLine &entry : m_page->entryRows()) {
        if (entry.hasContents)
            m_page->toggleExpandedData(entry.id);
    }
    m_searched = makePage();
    settle(*m_searched);
    m_searched->rowTapped(QStringLiteral("com.example.oldpaint"));
}

void GalleryBackups::showReinstall()
{
    const QString oldpaint = QStringLiteral("com.example.oldpaint");
    // Asks for the first entry that offers a reinstall and stops there. Without such an entry the
    // app is left open and no sheet is asked for.
    const auto askReinstall = [&oldpaint](BackupsPagePresenter &page) {
        settle(page);
        page.rowTapped(oldpaint);
        for (const BackupEntryLine &entry : page.entryRows()) {
            if (entry.actionKind == u"reinstall")
                return page.askReinstall(entry.id);
        }
    };
    m_page = makePage();
    askReinstall(*m_page);
    AppWiring &wiring = m_mac.wiring();
    // Written between the two pages: the first was built and asked while the store lacked this
    // snapshot, and the second reads the store with it.
    test::BackupStoreBuilder builder(wiring.rollback().store().store.backupsRoot(), wiring.platform().clock.now());
    builder.snapshot(oldpaint, QStringLiteral("4.1"), std::chrono::hours(30));
    m_searched = makePage();
    askReinstall(*m_searched);
}

void GalleryBackups::showSelection()
{
    // Notekeeper's data is chosen and Clipper's is not, so every bulk control shows.
    m_mac.wiring().model().setDataBackupIDs({QStringLiteral("com.example.notekeeper")});
    m_page = makePage();
    settle(*m_page);
    m_page->toggleSelecting();
    for (const char *name : {"notekeeper", "clipper", "oldpaint"})
        m_page->toggleSelected(QStringLiteral("com.example.") + QLatin1String(name));
    m_searched = makePage();
    settle(*m_searched);
    m_searched->toggleSelecting();
    m_searched->toggleSelected(QStringLiteral("com.example.notekeeper"));
    // The search is set after the selection, so Notekeeper stays selected while the query for
    // Clipper hides its row.
    m_searched->setQuery(QStringLiteral("Clipper"));
}
