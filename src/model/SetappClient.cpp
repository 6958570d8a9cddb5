#include "model/SetappClient.h"

namespace quillmoss {

bool isSetappInstalled(const AppLocator &locator)
{
    return locator.applicationPath(QString::fromUtf16(setappClientBundleID)).has_value();
}

void openSetapp(AppLocator &locator)
{
    if (const std::optional<QString> path = locator.applicationPath(QString::fromUtf16(setappClientBundleID)))
        locator.openApplication(*path);
}

} // namespace quillmoss
