/*
 * Turns a data backup's manifest into display text. Folder lines keep the order of the manifest's
 * locations, while the skipped names of all locations are merged into one sorted list, which the
 * "Left out" line joins in the style of the locale.
 */
#include "ui/backups/DataContents.h"

#include "records/AppLanguage.h"
#include "records/ByteCountText.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace quillmoss {

QString DataContents::locationLine(const DataBackup::Location &location, const QLocale &locale)
{
    // The data folders always lie in Application Support; only the last name tells them apart.
    return localizedInAppLanguage("Application Support/%1 · %2 · %3 files")
        .arg(QFileInfo(location.path).fileName(), fileByteCount(location.logicalBytes, locale),
             QString::number(location.fileCount));
}

QStringList DataContents::lines(const DataBackup::Manifest &manifest, const QLocale &locale)
{
    QStringList lines;
    for (const DataBackup::Location &location : manifest.locations)
        lines.append(locationLine(location, locale));
    return lines;
}

QStringList DataContents::leftOutNames(const DataBackup::Manifest &manifest)
{
    // Several locations can skip the same name; the set keeps it once.
    QSet<QString> names;
    for (const DataBackup::Location &location : manifest.locations) {
        for (const QString &name : location.skipped)
            names.insert(name);
    }
    // When this was the only name skipped, the list ends up empty and leftOutLine() gives no text.
    names.remove(QStringLiteral(".DS_Store"));
    QStringList sorted(names.cbegin(), names.cend());
    // QSet has no fixed iteration order, so unsorted names could change places between runs.
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString DataContents::leftOutLine(const DataBackup::Manifest &manifest, const QLocale &locale)
{
    const QStringList names = leftOutNames(manifest);
    if (names.isEmpty())
        return {};
    return localizedInAppLanguage("Left out: %1").arg(locale.createSeparatedList(names));
}

} // namespace quillmoss
