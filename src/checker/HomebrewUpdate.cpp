// The update a Homebrew cask offers, in the shape the installer can act on.
#include "checker/UpdateChecker.h"

#include "core/VersionComparator.h"
#include "installer/DirectDownloadRoute.h"

namespace quillmoss {

AvailableUpdate UpdateChecker::homebrewUpdate(const QString &caskVersion, const std::optional<QUrl> &downloadURL,
                                              const std::optional<QString> &token,
                                              const std::optional<HomebrewCatalog::Entry> &entry,
                                              const std::optional<InstalledApp> &app, bool brewInstalled)
{
    AvailableUpdate update;
    update.shortVersion = caskVersion;
    update.buildVersion = VersionComparator::commaBuild(caskVersion);
    update.via = UpdateSource::homebrew;
    update.isSecurityFix = false;
    const std::optional<QUrl> page = entry && entry->homepage ? entry->homepage : downloadURL;

    // The cask now ships an app under another name: installing it would not replace this copy.
    if (entry && app && !entry->matchesAppName(app->path.fileName(), app->shortVersion))
        return update.asManual(ManualReason::newMajorApp, page);
    if (entry && !entry->installable) {
        update.releaseNotesURL = page;
        return update;
    }
    if (brewInstalled || (downloadURL && DirectDownloadRoute::isDirectDownload(*downloadURL))) {
        update.downloadURL = downloadURL;
        update.homebrewToken = token;
        return update;
    }
    update.releaseNotesURL = downloadURL;
    return update;
}

} // namespace quillmoss
