#include "records/InstalledApp.h"

#include "records/UpdatePolicy.h"

namespace quillmoss {

bool InstalledApp::isSetappManaged() const
{
    return UpdatePolicy::isManagedBySetapp(*this);
}

bool InstalledApp::sameVersion(const std::optional<InstalledApp> &first, const std::optional<InstalledApp> &second)
{
    if (!first || !second)
        return false;
    return first->shortVersion == second->shortVersion && first->buildVersion == second->buildVersion;
}

} // namespace quillmoss
