#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss::DataBackup {

// The entries that measuring, fingerprinting and copying leave out wherever they occur below a
// data folder, compared exactly: caches, logs, crash reports and saved window state, which an
// app makes again. Other hidden entries are data.
const QSet<QString> &skippedNames();
bool isSkippedName(const QString &name);

// A folder, and not a link to one; false when it cannot be looked at.
bool isRealDirectory(const QString &path);

// The app's data folders, at most two, in this order: Application Support/<bundle id>, and
// Application Support/<CFBundleName> when that name is the app's file name (without ".app"),
// is not the maker's part of a reverse-domain id (a folder the maker's other apps may share)
// and differs from the id. Only safe names, and only real folders.
QStringList locationCandidates(const QString &applicationSupport, const QString &bundleID,
                               const std::optional<QString> &bundleName, const QString &fileName);

// Whether `folder` can be one of those two of the app at `appPath`, by its last name: the
// bundle id, or the app's file name (without ".app") where a name folder may be used. Data
// kept of the app goes back into no other folder, least of all another app's.
bool isOwnDataFolder(const QString &folder, const QString &bundleID, const QString &appPath);

} // namespace quillmoss::DataBackup
