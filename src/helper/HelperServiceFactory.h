#pragma once

#include "helper/HelperCalls.h"
#include "platform/SystemPaths.h"

#include <memory>

namespace quillmoss {

// The helper's service, for the system root and tools of `paths`: what the executable's
// listener hands every checked call to.
std::unique_ptr<HelperCalls> makeHelperService(const SystemPaths &paths);

} // namespace quillmoss
