#pragma once

#include "download/InstallJob.h"
#include "installer/FileStamp.h"
#include "installer/InstallOptions.h"
#include "installer/InstallRoutes.h"
#include "records/AppRecord.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

// One install's working values, which the router, its routes and the verification share; it
// lives as long as the install.
struct RoutedInstall {
    InstallRoutes routes;
    AppRecord record;
    InstallOptions options;
    InstallJob job;

    // The app as read from its path when the install began.
    InstalledApp before;
    // The installed app's size from the space check; 0 when unknown.
    qint64 appBytes = 0;
    FileStamp::Stamp bundleStamp;
    FileStamp::Stamp plistStamp;
    bool wasRunning = false;
    // The app found in Homebrew's download when it is newer than the installed one but short
    // of the offered version: the version the verification then expects.
    std::optional<InstalledApp> expectedApp;

    QUrl appURL() const { return record.app.path; }
    // The key of the space reservation.
    const QString &bundleIdentifier() const { return record.app.bundleIdentifier; }
    // The offered update: the record always has one once the install is routed.
    const AvailableUpdate &offered() const { return *record.update; }
};

} // namespace quillmoss
