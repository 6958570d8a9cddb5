#pragma once

#include "core/Result.h"
#include "installer/InstallRoute.h"
#include "installer/UpdateFailure.h"
#include "records/InstalledApp.h"

#include <qcoro/qcorotask.h>

namespace quillmoss {

struct BrewMetadata;

// brew upgrades (or, in the reinstall pass, reinstalls) the cask with the app quit and its
// previous version kept, then the identity check and the verification; a first pass that did
// not reach the version is followed by the reinstall pass. The first pass falls back on the
// direct download when brew is missing.
class HomebrewRoute final : public InstallRoute
{
public:
    // The metadata's refresh time is shared by every install; it outlives the route.
    explicit HomebrewRoute(BrewMetadata &metadata);

    QCoro::Task<Answer> run(RoutedInstall &install) override;

private:
    QCoro::Task<Result<InstalledApp, UpdateFailure>> update(RoutedInstall &install, bool reinstallPass);
    // The steps of one pass up to the verification.
    QCoro::Task<Result<void, UpdateFailure>> runPass(RoutedInstall &install, bool reinstallPass);

    BrewMetadata &m_metadata;
};

} // namespace quillmoss
