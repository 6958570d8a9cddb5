#pragma once

#include "catalogs/HomebrewCatalog.h"
#include "catalogs/LocalBrewScanner.h"
#include "catalogs/MASCatalog.h"
#include "core/CancelToken.h"
#include "feeds/SourcesList.h"
#include "platform/SystemFacts.h"
#include "records/PackageReceipts.h"

#include <QHash>
#include <QString>

#include <memory>

namespace quillmoss {

// Everything a per-app check needs besides its app and the checker, prepared once per full
// check. Immutable once built; shared by pointer between the checks, so no check can change
// what another sees.
struct CheckContext {
    MacOSVersion macOS;
    HomebrewCatalog catalog;
    LocalBrewScanner::OutdatedCasks outdatedCasks;
    LocalBrewScanner::InstalledCasks installedCasks;
    MASCatalog::Lookups appStore;
    // By bundle identifier as the app reports it (not lower-cased).
    QHash<QString, PackageReceipts::Receipt> receipts;
    // Never null.
    std::shared_ptr<const SourcesList> sources;
    // A brew was found where a Mac keeps it, so Homebrew can install any cask.
    bool brewInstalled = false;
    // The full check's cancellation: every request and every reading of a fetched document
    // of the per-app checks ends early once it fires.
    CancelToken cancel;
};

using CheckContextPtr = std::shared_ptr<const CheckContext>;

} // namespace quillmoss
