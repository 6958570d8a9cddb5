#include "app/BackupsPageParts.h"

#include "platform/PrivateSize.h"
#include "rollback/RollbackCenter.h"
#include "ui/backups/BackupsPagePresenter.h"

#include <QJSEngine>

namespace quillmoss {

BackupsPagePresenter *makeBackupsPage(QObject &view, const SheetHost::Stores &stores)
{
    if (!stores.rollback)
        return nullptr;
    RollbackCenter *rollback = stores.rollback;
    std::shared_ptr<const PrivateSize> sizes = stores.sizes;
    if (!sizes)
        sizes = PrivateSize::system();
    auto *page = new BackupsPagePresenter(
        {.model = stores.model,
         .defaults = stores.defaults,
         .source = {.model = stores.model,
                    .store = rollback->store().store,
                    .defaults = stores.defaults,
                    .sizes = std::move(sizes)},
         .openSettings = stores.openSettings,
         .refreshReturnedApps = [rollback] { return rollback->mover().refreshReturnedApps(); }},
        &view);
    QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
    return page;
}

} // namespace quillmoss
