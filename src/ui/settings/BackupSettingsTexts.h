#pragma once

#include "model/QuillmossModel.h"

#include <QLocale>
#include <QSet>
#include <QString>

#include <optional>

namespace quillmoss {

class PrivateSize;

// What the Backups block of the Settings window says of the backup store: the sum of what it
// holds, where it lives and what a move or a missing drive means. Pure answers over what the
// caller read; only `summarize` reads the disk.
namespace BackupSettingsTexts {

// What the store holds: kept versions with their data and the data-only snapshots.
struct Summary {
    // Distinct apps among versions and snapshots.
    qint64 apps = 0;
    qint64 total = 0;
    qint64 dataTotal = 0;
    bool hasBackups = false;
    bool hasData = false;

    friend bool operator==(const Summary &, const Summary &) = default;
};

// Lists the store at `root`; an unreadable root holds nothing. Any thread: it only reads files.
Summary summarize(const QString &root, const PrivateSize &sizes);
// "No backups are stored.", or "Backups use … for N apps", with the data part when data is kept.
QString summaryText(const Summary &summary, const QLocale &locale);

// The first line of the location row: "Stored on this Mac" without a chosen folder; on a drive,
// "Stored in <drive> › <folder>" when the folder lies below the drive's own folder, else
// "Stored in " and the drive's name or the folder's.
QString locationText(const std::optional<QString> &location);
// The name a chosen folder goes by: its drive's, else its own.
QString placeName(const QString &location);
// "Moving backups…", with "done of total" once the total is known.
QString movingText(const ProgressPair &move, const QLocale &locale);
QString missingDriveText(const QString &location);
QString freeSpaceText(qint64 bytes, const QLocale &locale);

// The display names of the records whose ids are in `ids`, sorted by `collator` and joined as
// the locale lists them; ids of apps not among the records are left out.
QString chosenNames(const QuillmossModel &model, const QSet<QString> &ids);

} // namespace BackupSettingsTexts

} // namespace quillmoss
