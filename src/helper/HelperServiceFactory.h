#pragma once

#include "helper/HelperCalls.h"
#include "helper/StoreToolWatchdog.h"
#include "platform/SystemPaths.h"

#include <memory>

namespace quillmoss {

// The helper's service, for the system root and tools of `paths`: what the executable's
// listener hands every checked call to. `watch` paces the App Store tool's watchdog.
std::unique_ptr<HelperCalls> makeHelperService(const SystemPaths &paths, StoreToolWatch watch = {});

} // namespace quillmoss
