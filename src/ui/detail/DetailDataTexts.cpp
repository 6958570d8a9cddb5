/*
 * Words the data-backup switch and section from fact structs its callers fill, reading no
 * settings, disk or clock itself. The visibility rules build on each other: showsSwitch decides
 * the full section, sectionMode falls back to a reduced one when just a snapshot is there, and the
 * button rules and their titles follow from those. Sizes and dates take the caller's locale.
 */
#include "ui/detail/DetailDataTexts.h"

#include "records/ByteCountText.h"
#include "records/RelativeDayTimeText.h"

#include <QCoreApplication>
#include <QDir>

namespace quillmoss::DetailDataTexts {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

QString homeShortened(const QString &path, const QString &home)
{
    const QString root = QDir::cleanPath(home);
    // Matching on the root plus a slash keeps sibling folders whole: with home "/home/me",
    // "/home/me/Docs" becomes "~/Docs" but "/home/me2" stays as it is. An empty home or "/"
    // shortens nothing.
    if (!root.isEmpty() && root != QStringLiteral("/") && (path == root || path.startsWith(root + QLatin1Char('/'))))
        return QLatin1Char('~') + path.mid(root.size());
    return path;
}

} // namespace

QString dataBackupHelp(const QList<Folder> &folders, DataBackup::Retention retention, bool dataBackupAll,
                       const QString &home, const QLocale &locale)
{
    qint64 total = 0;
    for (const Folder &folder : folders)
        total += folder.bytes;
    const QString limit = fileByteCount(sizeLimit, locale);
    QStringList lines;
    if (retention == DataBackup::Retention::untilDeleted) {
        lines.append(translated("Copied after the app quits, before each update. Kept until you delete it, up to %1.")
                         .arg(limit));
    } else {
        // The enumerator's own value is the day count, so a retention added beside untilDeleted
        // must carry its number of days.
        lines.append(translated("Copied after the app quits, before each update. Kept for %1 days, up to %2.")
                         .arg(static_cast<int>(retention))
                         .arg(limit));
    }
    // The limit is held against the sum of the folders, and a total of exactly 5,000,000,000 bytes
    // still adds no line.
    if (total > sizeLimit)
        lines.append(translated("It’s over %1 now, so it won’t be copied.").arg(limit));
    if (dataBackupAll)
        lines.append(translated("Settings backs up data for all apps. Turning this off leaves out only this app."));
    for (const Folder &folder : folders)
        lines.append(homeShortened(folder.path, home) + QStringLiteral(" · ") + fileByteCount(folder.bytes, locale));
    return lines.join(QLatin1Char('\n'));
}

QString dataStatus(const StatusFacts &facts)
{
    if (facts.progress) {
        const bool backingUp = facts.progress->kind == DataProgress::Kind::backingUp;
        // Without a known total there is no amount to tell, so the line names just the activity.
        if (facts.progress->total < 1)
            return backingUp ? translated("Backing up its data…") : translated("Restoring its data…");
        const QString done = fileByteCount(facts.progress->done, facts.locale);
        const QString total = fileByteCount(facts.progress->total, facts.locale);
        return (backingUp ? translated("Backing up its data… %1 of %2") : translated("Restoring its data… %1 of %2"))
            .arg(done, total);
    }
    if (!facts.latest)
        return translated("No data backup yet");
    const QString when = relativeDayTimeText(*facts.latest, facts.now, facts.locale, facts.zone);
    // The date told stays the backup's: copied on the 3rd and found unchanged on the 10th, it
    // reads unchanged since the 3rd.
    if (facts.unchangedSince && *facts.unchangedSince > *facts.latest)
        return translated("Unchanged since %1").arg(when);
    return translated("Backed up %1").arg(when);
}

bool showsSwitch(const SectionFacts &facts)
{
    return facts.managedSource && facts.keepPreviousVersion && facts.hasFolders;
}

QString sectionMode(const SectionFacts &facts)
{
    if (showsSwitch(facts))
        return QStringLiteral("full");
    // A snapshot alone keeps Restore reachable after the switch's conditions have lapsed.
    return facts.hasSnapshot ? QStringLiteral("reduced") : QString();
}

bool showsBackUpNow(const SectionFacts &facts)
{
    return showsSwitch(facts) && facts.dataBackedUp;
}

bool showsRestore(const SectionFacts &facts)
{
    return !sectionMode(facts).isEmpty() && facts.hasSnapshot;
}

QStringList sectionButtons(const SectionFacts &facts)
{
    QStringList titles;
    if (showsBackUpNow(facts))
        titles.append(translated("Back up now"));
    if (showsRestore(facts))
        titles.append(translated("Restore…"));
    return titles;
}

} // namespace quillmoss::DetailDataTexts
