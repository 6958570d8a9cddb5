#pragma once

#include "backups/DataManifest.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <functional>

#include <unistd.h>

namespace quillmoss::test {

// A snapshot turned so that putting it back would replace what is not the app's own data.
struct ForeignData {
    const char *name;
    // Turns the snapshot folder (or the app's data folder) so; false when this machine cannot
    // make the case (giving a folder away needs root).
    std::function<bool(const QString &snapshot)> make;
};

// The places the cases lead to: the app's own data folder in Application Support, another
// app's data folder beside it and a folder outside Application Support.
struct ForeignDataPlaces {
    QString bundleID;
    QString own;
    QString other;
    QString outside;
};

// A user that is not this process's.
inline constexpr uid_t someoneElse = 65534;

inline bool changeFirstLocation(const QString &snapshot, const std::function<void(DataBackup::Location &)> &change)
{
    const QString path = snapshot + QStringLiteral("/manifest.json");
    std::optional<DataBackup::Manifest> manifest = DataBackup::decodeManifest(readFile(path));
    if (!manifest || manifest->locations.isEmpty())
        return false;
    change(manifest->locations[0]);
    return writeFile(path, DataBackup::encodeManifest(*manifest));
}

inline bool giveAway(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), someoneElse, someoneElse) == 0;
}

inline QList<ForeignData> foreignDataCases(const ForeignDataPlaces &places)
{
    const auto leadingTo = [](QString path, QString folder) {
        return [path, folder](const QString &snapshot) {
            return changeFirstLocation(snapshot, [&](DataBackup::Location &location) {
                location.path = path;
                location.folder = folder;
            });
        };
    };
    const QString id = places.bundleID;
    const QString support = QFileInfo(places.own).path();
    return {
        {"another app's data", leadingTo(places.other, id)},
        {"a folder of the app's name outside Application Support", leadingTo(places.outside + u'/' + id, id)},
        {"a location that climbs out of Application Support", leadingTo(support + QStringLiteral("/../") + id, id)},
        {"a data folder that is a link",
         [places](const QString &) {
             return QDir(places.own).removeRecursively() && QFile::link(places.outside, places.own);
         }},
        {"a data folder of another user's", [places](const QString &) { return giveAway(places.own); }},
        {"a copy that is a link outside the store",
         [places](const QString &snapshot) {
             const QString copy = snapshot + u'/' + places.bundleID;
             return QDir(copy).removeRecursively() && QFile::link(places.outside, copy);
         }},
        {"a copy of another user's",
         [places](const QString &snapshot) { return giveAway(snapshot + u'/' + places.bundleID); }},
    };
}

// The app's data folder back as a plain folder of this user's, after a case turned it.
inline bool ownFolderAgain(const QString &own)
{
    if (QFileInfo(own).isSymLink() && !QFile::remove(own))
        return false;
    return QDir().mkpath(own) && ::lchown(QFile::encodeName(own).constData(), ::geteuid(), ::getegid()) == 0;
}

} // namespace quillmoss::test
