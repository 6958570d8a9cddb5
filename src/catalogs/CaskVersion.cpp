#include "catalogs/CaskVersion.h"

#include "core/VersionComparator.h"

namespace quillmoss::VersionComparator {

bool isNewerCaskVersion(const QString &a, const QString &b)
{
    if (a == b)
        return false;
    if (isNewerVersion(a, std::nullopt, b, std::nullopt))
        return true;
    return isNewer(a, normalized(b), commaBuild(b));
}

} // namespace quillmoss::VersionComparator
