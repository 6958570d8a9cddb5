#pragma once

#include "core/Result.h"
#include "download/SparkleInstallFailure.h"
#include "records/AppScanner.h"
#include "records/HomebrewDownloadCheck.h"
#include "records/InstalledApp.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmoss::SparkleInstall {

// How the installed app is named, to tell a new major version that comes as a separate app.
struct NamingTriple {
    // The installed bundle's file name, "Notes 6.app".
    QString installedFileName;
    QString installedVersion;
    // Absent when there is no offered version to go by (a cask artifact).
    std::optional<QString> offeredVersion;
};

// The app bundle with `bundleIdentifier` anywhere below `folder` (bundles are not looked
// into, links are never taken, nothing outside the folder once resolved counts).
// newMajorApp when that bundle, or else another one, is the installed app under a new major
// name; noBundleInArchive when there is none. Blocking: call it off the main thread.
Result<QString, Failure> findApp(const QString &folder, const QString &bundleIdentifier,
                                 const std::optional<NamingTriple> &naming);

// What a peek at an unpacked download sees.
struct AppsInFolder {
    // The app with the wanted identifier, as the scanner reads it.
    std::optional<InstalledApp> app;
    // Every app found, in name order.
    QList<HomebrewDownloadCheck::FoundApp> apps;
};
AppsInFolder listApps(const QString &folder, const QString &bundleIdentifier, const AppScanner::Scanner &scanner);

// Whether the file begins with a zip file's first record ("PK", 03, 04); false when it cannot
// be read.
bool isZipFile(const QString &file);

} // namespace quillmoss::SparkleInstall
