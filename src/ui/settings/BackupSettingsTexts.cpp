/*
 * Sums up the backup store and words it for the Settings window. `summarize` walks the store's
 * kept versions and its data-only snapshots into one `Summary`, which `summaryText` later turns
 * into a sentence without touching the disk. The location, move and missing-drive texts work from
 * the path or progress they are given, and share `placeName` so that a drive goes by the same name
 * in each. Numbers and sizes are written in the locale passed in.
 */
#include "ui/settings/BackupSettingsTexts.h"

#include "backups/KeptVersions.h"
#include "backups/RollbackStore.h"
#include "records/ByteCountText.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace quillmoss::BackupSettingsTexts {

namespace {

// The literals passed in are wrapped in QT_TRANSLATE_NOOP so that the translation tools collect
// them; the context there and here must both be "Quillmoss" or the lookup finds nothing.
QString localized(const char *english)
{
    return QCoreApplication::translate("Quillmoss", english);
}

// Cleaning drops a trailing slash, without which "/Users/me/Backups/" would give an empty name
// instead of "Backups".
QString lastComponent(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

// The number of components of the drive's own folder for a path that names a drive:
// /Volumes/<name>, /media/<user>/<name> or /run/media/<user>/<name>.
qsizetype driveFolderDepth(const QString &path)
{
    // The empty piece before the leading slash is skipped, so "/Volumes/Disk" splits into two
    // parts, matching the depth returned for it.
    const QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    if (parts.value(0) == u"Volumes")
        return 2;
    if (parts.value(0) == u"media")
        return 3;
    // What is left is taken as the /run/media form. `locationText` asks for the depth only once a
    // drive name was found.
    return 4;
}

} // namespace

Summary summarize(const QString &root, const PrivateSize &sizes)
{
    Summary summary;
    // A set, so an app with two versions and a snapshot counts once.
    QSet<QString> apps;
    for (const Backup &version : allKeptVersions(root, sizes)) {
        apps.insert(version.bundleID);
        summary.total += version.size;
        if (version.data) {
            // Data goes into both sums, as `dataTotal` is a share of `total`: a version of 100
            // bytes with 40 bytes of data gives 140 and 40.
            summary.total += version.data->realBytes;
            summary.dataTotal += version.data->realBytes;
            summary.hasData = true;
        }
        summary.hasBackups = true;
    }
    // A snapshot is data and nothing else, so its whole size goes into both sums. Its app counts
    // even when no version of it is kept.
    for (const Snapshot &snapshot : allDataSnapshots(root, sizes)) {
        apps.insert(snapshot.bundleID);
        summary.total += snapshot.data.realBytes;
        summary.dataTotal += snapshot.data.realBytes;
        summary.hasData = true;
        summary.hasBackups = true;
    }
    summary.apps = apps.size();
    return summary;
}

QString summaryText(const Summary &summary, const QLocale &locale)
{
    if (!summary.hasBackups)
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "No backups are stored."));
    // The count picks the form; the number itself is written in the locale.
    const QString apps = locale.toString(summary.apps);
    const int count = int(summary.apps);
    // Asks the flag and not the size, so data of zero bytes still gets its part in the text.
    if (summary.hasData)
        return QCoreApplication::translate("Quillmoss", "Backups use %1 (data %2) for %3 apps", nullptr, count)
            .arg(fileByteCount(summary.total, locale), fileByteCount(summary.dataTotal, locale), apps);
    return QCoreApplication::translate("Quillmoss", "Backups use %1 for %2 apps", nullptr, count)
        .arg(fileByteCount(summary.total, locale), apps);
}

QString placeName(const QString &location)
{
    return RollbackStore::volumeName(location).value_or(lastComponent(location));
}

QString locationText(const std::optional<QString> &location)
{
    if (!location)
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Stored on this Mac"));
    const std::optional<QString> drive = RollbackStore::volumeName(*location);
    // Counting components alone would name a drive mounted under a user's folder twice.
    const bool belowDrive =
        drive && QDir::cleanPath(*location).split(u'/', Qt::SkipEmptyParts).size() > driveFolderDepth(*location);
    // "/Volumes/Disk/Backups" has three parts against a depth of two and reads "Disk › Backups";
    // "/Volumes/Disk" is the drive itself and reads just "Disk". Folders between the two are left
    // out.
    if (belowDrive)
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Stored in %1 › %2")).arg(*drive, lastComponent(*location));
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Stored in %1")).arg(placeName(*location));
}

QString movingText(const ProgressPair &move, const QLocale &locale)
{
    // A total of zero means the amount isn't known yet, and "0 of 0" would say nothing.
    if (move.total < 1)
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Moving backups…"));
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Moving backups… %1 of %2"))
        .arg(locale.toString(move.done), locale.toString(move.total));
}

QString missingDriveText(const QString &location)
{
    return localized(QT_TRANSLATE_NOOP("Quillmoss",
                                       "%1 isn’t connected. Backups are paused until it is; updates still install."))
        .arg(placeName(location));
}

QString freeSpaceText(qint64 bytes, const QLocale &locale)
{
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "%1 free there")).arg(fileByteCount(bytes, locale));
}

QString chosenNames(const QuillmossModel &model, const QSet<QString> &ids)
{
    // Walks the records rather than `ids`, which drops ids without a record. Two apps with the
    // same display name are both listed.
    QStringList names;
    for (const AppRecord &record : model.records()) {
        if (ids.contains(record.id()))
            names.append(model.displayName(record.app));
    }
    const QCollator collator = model.appCollator(true);
    std::sort(names.begin(), names.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return model.appLocale().createSeparatedList(names);
}

} // namespace quillmoss::BackupSettingsTexts
