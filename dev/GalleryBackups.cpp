#include "GalleryBackups.h"

#include "app/AppWiring.h"
#include "backups/RollbackStore.h"
#include "platform/Platform.h"
#include "platform/PrivateSize.h"
#include "rollback/RollbackCenter.h"
#include "support/SampleBackupStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTextStream>

using namespace quillmoss;

namespace {

// Until the page's groups and kept icons are read, for at most ten seconds.
void settle(BackupsPagePresenter &page)
{
    const QDeadlineTimer deadline(10'000);
    const auto iconsRead = [&page] {
        for (const BackupGroups::AppGroup &group : page.groups()) {
            if (group.keptIcon && page.keptIconURL(group.id).isEmpty())
                return false;
        }
        return true;
    };
    while (!deadline.hasExpired() && !(page.isBuilt() && !page.source().isBuilding() && iconsRead()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

GalleryBackups::GalleryBackups()
{
    if (!m_mac.isReady())
        return;
    AppWiring &wiring = m_mac.wiring();
    const QString root = wiring.rollback().store().store.backupsRoot();
    if (!test::writeSampleBackupStore(root, wiring.platform().clock.now())) {
        QTextStream(stderr) << "quillmoss-inspect: cannot write the sample backup store in " << root << '\n';
        return;
    }
    m_page = makePage();
    m_page->rowTapped(QStringLiteral("com.example.notekeeper"));
    m_searched = makePage();
    m_searched->setFilter(BackupsPagePresenter::Filter::removed);
    m_searched->setQuery(QStringLiteral("Notekeeper"));
    settle(*m_page);
    settle(*m_searched);
}

GalleryBackups::~GalleryBackups() = default;

std::unique_ptr<BackupsPagePresenter> GalleryBackups::makePage()
{
    AppWiring &wiring = m_mac.wiring();
    RollbackCenter &rollback = wiring.rollback();
    UserDefaults &defaults = *wiring.platform().defaults;
    auto page = std::make_unique<BackupsPagePresenter>(
        BackupsPagePresenter::Services{.model = wiring.model(),
                                       .defaults = defaults,
                                       .source = {.model = wiring.model(),
                                                  .store = rollback.store().store,
                                                  .defaults = defaults,
                                                  .sizes = PrivateSize::system()},
                                       .openSettings = {},
                                       .refreshReturnedApps = {}});
    page->pageAppeared();
    return page;
}
