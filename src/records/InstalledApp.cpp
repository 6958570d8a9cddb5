#include "records/InstalledApp.h"

#include "records/UpdatePolicy.h"

namespace quillmoss {

bool InstalledApp::isSetappManaged() const
{
    return UpdatePolicy::isManagedBySetapp(*this);
}

} // namespace quillmoss
