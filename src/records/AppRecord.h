#pragma once

#include "records/AvailableUpdate.h"
#include "records/BlockedUpdate.h"
#include "records/HomebrewRetirement.h"
#include "records/InstalledApp.h"

#include <QString>

#include <optional>

namespace quillmoss {

class UserDefaults;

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
    // Whether the installed and offered releases differ only by build, so the version texts
    // must show the builds to tell them apart.
    bool showsBuilds() const;
    QString installedVersionText() const;
    // The offered version, or the installed one when nothing is offered.
    QString updateVersionText() const;
    // The download size of the update (its delta when it has one), or without an update the
    // size on disk; absent when that size is unknown. Formatted in the app's locale, which is
    // read from the defaults at every call.
    std::optional<QString> sizeText(const UserDefaults &appDefaults, const UserDefaults &globalDefaults) const;
    // The label of the main action button, localized.
    QString actionTitle() const;
    // Where the installed app gets its updates, localized, with the channel it follows.
    QString sourceLabel() const;
    // Where the offered update comes from; the installed source when the update says no more.
    QString updateSourceLabel() const;
    // Whether this program downloads and installs the record's updates itself.
    bool hasManagedSource() const;
};

} // namespace quillmoss
