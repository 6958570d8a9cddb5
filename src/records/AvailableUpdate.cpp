#include "records/AvailableUpdate.h"

#include "core/VersionComparator.h"

#include <utility>

namespace quillmoss {

bool AvailableUpdate::isManual() const
{
    if (manualReason)
        return true;
    if (downloadURL)
        return false;
    switch (via) {
    case UpdateSource::github:
        return true;
    case UpdateSource::homebrew:
        // Without a download, a cask token is still something brew can install.
        return !homebrewToken;
    default:
        return false;
    }
}

bool AvailableUpdate::installsInPlaceFromStore() const
{
    return via == UpdateSource::macAppStore && appStoreID && storeInPlace.value_or(false);
}

std::optional<QUrl> AvailableUpdate::manualLink() const
{
    // A GitHub download is one asset among several; the release page lets the user choose.
    if (via == UpdateSource::github)
        return releaseNotesURL ? releaseNotesURL : downloadURL;
    return downloadURL ? downloadURL : releaseNotesURL;
}

AvailableUpdate AvailableUpdate::asManual(ManualReason reason, std::optional<QUrl> link) const
{
    AvailableUpdate manual;
    manual.shortVersion = shortVersion;
    manual.buildVersion = buildVersion;
    manual.publishedAt = publishedAt;
    manual.isSecurityFix = isSecurityFix;
    manual.minimumSystemVersion = minimumSystemVersion;
    manual.via = via;
    manual.channel = channel;
    manual.prerelease = prerelease;
    manual.releaseNotesURL = std::move(link);
    manual.manualReason = reason;
    return manual;
}

AvailableUpdate AvailableUpdate::homebrew(const QString &caskVersion, std::optional<QUrl> page)
{
    AvailableUpdate update;
    update.shortVersion = caskVersion;
    update.buildVersion = VersionComparator::commaBuild(caskVersion);
    update.releaseNotesURL = std::move(page);
    update.via = UpdateSource::homebrew;
    update.manualReason = ManualReason::ownInstaller;
    update.isSecurityFix = false;
    return update;
}

} // namespace quillmoss
