#pragma once

#include "core/FileError.h"
#include "core/RawEnum.h"
#include "core/Result.h"
#include "core/Timestamp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss::DataBackup {

// Who took a snapshot.
enum class SnapshotKind {
    // The install pipeline, before it replaced the app.
    beforeUpdate,
    // The scheduled pass.
    scheduled,
    // The user.
    manual,
};

// One copied data folder.
struct Location {
    // The folder that was copied; a restore puts the copy back there.
    QString path;
    // The copy's name inside the snapshot folder: the last name of `path`. Always a safe name.
    QString folder;
    qint64 logicalBytes = 0;
    qint64 fileCount = 0;
    // The skipped names met below the folder, each once, sorted.
    QStringList skipped;

    friend bool operator==(const Location &, const Location &) = default;
};

// manifest.json, the last file written into a snapshot folder: a folder without one that
// reads back complete is not a snapshot.
struct Manifest {
    bool complete = true;
    QString bundleID;
    // The app version the data belongs to; the label of the folder name.
    QString version;
    // When the snapshot was taken, in whole seconds.
    Timestamp date;
    // In the order the folders were copied.
    QList<Location> locations;
    // A SnapshotKind's raw value; absent for sealed set-aside data.
    std::optional<QString> kind;
    // Of the data at snapshot time; absent for sealed set-aside data.
    std::optional<QString> fingerprint;

    friend bool operator==(const Manifest &, const Manifest &) = default;
};

inline constexpr const char16_t *manifestFileName = u"manifest.json";

// Pretty JSON with sorted keys and "\/" for "/", dates as "2026-01-05T10:20:30Z"; absent
// optional fields are left out.
QByteArray encodeManifest(const Manifest &manifest);
// Any JSON with the required keys; nothing when one is missing or mistyped, when a date has
// another form than the written one, or when a location names an unsafe folder.
std::optional<Manifest> decodeManifest(const QByteArray &json);

// Replaces folder/manifest.json at once; the file's error when it cannot be written.
Result<void, FileError> writeManifest(const Manifest &manifest, const QString &folder);
// folder/manifest.json when it is a regular file that decodes and says `complete`.
std::optional<Manifest> readCompleteManifest(const QString &folder);

// What made the snapshot, in a few words for backup and history rows, in the app language:
// "scheduled", "backed up by you", else "before updating from " and the version's leading
// number. The kind must match a raw value letter for letter; anything else, or none, reads as
// taken before an update.
QString kindLabel(const Manifest &manifest);

} // namespace quillmoss::DataBackup

namespace quillmoss {

template <>
struct EnumCases<DataBackup::SnapshotKind> {
    static constexpr std::array<std::pair<DataBackup::SnapshotKind, const char16_t *>, 3> table{{
        {DataBackup::SnapshotKind::beforeUpdate, u"beforeUpdate"},
        {DataBackup::SnapshotKind::scheduled, u"scheduled"},
        {DataBackup::SnapshotKind::manual, u"manual"},
    }};
};

} // namespace quillmoss
