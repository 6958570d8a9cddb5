#pragma once

#include "installer/AppStoreRoute.h"
#include "installer/BrewMetadata.h"
#include "installer/DirectDownloadRoute.h"
#include "installer/HomebrewRoute.h"
#include "installer/InstallRouter.h"
#include "installer/InstallRoutes.h"
#include "installer/PageRoute.h"

#include <functional>

namespace quillmoss {

struct AvailableUpdate;

// Installs the offered update of one app by the route its source calls for, after refusing
// what must not or cannot be installed and reserving the space it needs. Answers the app as
// read from disk after a verified update, or nothing when nothing was installed here (no
// update, or the App Store was opened on it). The app is reopened when it ran at the start,
// and the reservation is gone, on every way out. Its only state of its own is the time of the
// last Homebrew metadata refresh. Main thread.
class UpdateRouter final : public InstallRouter
{
public:
    // `routes` gives what each install runs on, asked once per install; what it hands out
    // must stay alive until that install has answered.
    explicit UpdateRouter(std::function<InstallRoutes()> routes);

    QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>> install(AppRecord record, InstallOptions options,
                                                                            InstallJob job) override;

private:
    // The route the update's source calls for; none when nothing here can act on it.
    InstallRoute *routeFor(const AvailableUpdate &update);

    std::function<InstallRoutes()> m_routes;
    BrewMetadata m_brewMetadata;
    DirectDownloadRoute m_direct;
    HomebrewRoute m_homebrew{m_brewMetadata};
    AppStoreRoute m_appStore;
    PageRoute m_storePage{PageRoute::Page::store};
    PageRoute m_releasePage{PageRoute::Page::releaseNotes};
};

} // namespace quillmoss
