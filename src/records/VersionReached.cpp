#include "records/VersionReached.h"

#include "core/VersionComparator.h"

namespace quillmoss {

bool installedVersionReached(const AvailableUpdate &update, const InstalledApp &app)
{
    switch (update.via) {
    case UpdateSource::homebrew:
        // Cask versions are often not the app's own; one that cannot be compared must not keep
        // the update looking unfinished for ever.
        if (!VersionComparator::isComparable(update.shortVersion, app.shortVersion, app.buildVersion))
            return true;
        return !VersionComparator::isNewer(update.shortVersion, app.shortVersion, app.buildVersion);
    case UpdateSource::sparkle: {
        const std::optional<QString> offeredBuild = nonEmptyTrimmed(update.buildVersion);
        const std::optional<QString> installedBuild = nonEmptyTrimmed(app.buildVersion);
        if (offeredBuild && installedBuild)
            return VersionComparator::frameworkCompare(*offeredBuild, *installedBuild) != VersionOrder::descending;
        if (update.shortVersion.trimmed().isEmpty() || app.shortVersion.trimmed().isEmpty())
            return true;
        return VersionComparator::frameworkCompare(update.shortVersion, app.shortVersion) != VersionOrder::descending;
    }
    default:
        return VersionComparator::compare(app.shortVersion, app.buildVersion, update.shortVersion, update.buildVersion)
               != VersionOrder::ascending;
    }
}

} // namespace quillmoss
