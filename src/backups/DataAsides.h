#pragma once

#include <QString>
#include <QStringList>

namespace quillmoss {

class Clock;

namespace DataBackup {

// Makes a folder that received a restore's set-aside data into a snapshot of the app that
// lists and restores like any other: one location per data folder whose set-aside copy is
// there (by its last name), and a manifest with the label as version, now as date, and no
// kind or fingerprint. With no such copy the folder is removed, but only while it holds
// nothing else: set-aside data is never deleted.
void sealAsideFolder(const QString &bundleID, const QString &label, const QString &asides,
                     const QStringList &dataFolders, const Clock &clock);

} // namespace DataBackup

} // namespace quillmoss
