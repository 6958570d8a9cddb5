#pragma once

#include "records/AvailableUpdate.h"
#include "records/BlockedUpdate.h"
#include "records/HomebrewRetirement.h"
#include "records/InstalledApp.h"

#include <optional>

namespace quillmoss {

// The scan result for one app: the row type of every list, queue and page.
struct AppRecord {
    InstalledApp app;
    std::optional<AvailableUpdate> update;
    std::optional<bool> checkFailed;
    std::optional<BlockedUpdate> blocked;
    std::optional<bool> needsRosetta;
    std::optional<bool> unsignedDownload;
    std::optional<HomebrewRetirement> retirement;
    std::optional<bool> matchedByReceipt;
    std::optional<QString> managedNewerVersion;

    const QString &id() const { return app.bundleIdentifier; }

    // The offered release named by its short version, "|" and its build (empty when none):
    // the key of the per-app release memories. Texts are taken raw.
    std::optional<QString> releaseKey() const
    {
        if (!update)
            return std::nullopt;
        return update->shortVersion + u'|' + update->buildVersion.value_or(QString());
    }

    // The update needs the app's own installer and the app updates itself: the user opens it.
    bool opensAppToUpdate() const;
    // This program can install the record's update itself; `storeToolAvailable` stands for
    // hasStoreTool(), which the first form asks.
    bool canUpdateInApp() const;
    bool canUpdateInApp(bool storeToolAvailable) const;
};

} // namespace quillmoss
