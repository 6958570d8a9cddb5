#include "checker/UpdateChecker.h"

#include "checker/PlainRecord.h"
#include "core/VersionComparator.h"

namespace quillmoss {

QCoro::Task<AppRecord> UpdateChecker::appStoreStep(InstalledApp app, std::optional<MASCatalog::Entry> entry,
                                                   bool lookupFailed, bool isWrappedIOSApp, CancelToken cancel) const
{
    // An iPhone or iPad listing that does not run on a Mac says nothing about a Mac app.
    if (!entry || (!entry->isMacListing && !entry->supportsMac && !isWrappedIOSApp))
        co_return plainRecord(std::move(app), lookupFailed);

    QString version = entry->version;
    if (!entry->isMacListing && entry->supportsMac && !isWrappedIOSApp && entry->trackID) {
        // The listing's version is the iPad build's; the Mac build may lag behind it, and only
        // the store page tells which one the Mac gets. No page version: no answer, not the
        // listing's guess.
        std::optional<QString> pageVersion;
        if (metadataSession)
            pageVersion = co_await MASCatalog::pageVersion(*entry->trackID, *metadataSession, appStore, cancel);
        if (!pageVersion)
            co_return plainRecord(std::move(app));
        version = *pageVersion;
    }

    // The store's versions are marketing versions: builds play no part.
    if (!VersionComparator::isNewerVersion(version, std::nullopt, app.shortVersion, std::nullopt))
        co_return plainRecord(std::move(app));

    AvailableUpdate candidate;
    candidate.shortVersion = version;
    candidate.downloadSize = entry->fileSize;
    candidate.minimumSystemVersion = entry->minimumOS;
    candidate.via = UpdateSource::macAppStore;
    candidate.storeURL = entry->productURL;
    candidate.appStoreID = entry->trackID;
    // A wrapped iPhone or iPad app is replaced through the store app, not in place.
    candidate.storeInPlace = !isWrappedIOSApp;
    co_return co_await finishCandidate(std::move(app), std::move(candidate));
}

} // namespace quillmoss
