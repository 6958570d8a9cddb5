#include "HelperServiceFactory.h"

#include "helper/HelperService.h"

namespace quillmoss {

std::unique_ptr<HelperCalls> makeHelperService(const SystemPaths &paths)
{
    return std::make_unique<HelperService>(paths);
}

} // namespace quillmoss
