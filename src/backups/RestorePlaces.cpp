/*
 * Decides from a journal's paths whether a restore may go ahead, and answers with the first
 * problem found, as text. The set-aside folder is judged first, because the entries are then
 * measured against it; the entries follow in journal order, their spelling checked before their
 * places. Nothing is changed on disk, and the answer describes the folders and links as they stood
 * when asked.
 */
#include "backups/RestorePlaces.h"

#include "backups/FolderRelation.h"
#include "backups/StorePath.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace quillmoss::DataBackup {

namespace {

bool isPlainAbsolute(const QString &path)
{
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path && !path.contains(QChar(0));
}

bool hasSafeLastName(const QString &path)
{
    return StorePath::isSafeName(QFileInfo(path).fileName());
}

bool isInside(const QString &path, const QString &folder)
{
    return folderRelation(path, folder) == FolderRelation::inside;
}

bool isInsideARoot(const QString &path, const QStringList &roots)
{
    // A root that cannot be placed compares unequal to `inside` and so does not vouch for the
    // path. Doubt leads to a refusal here, as it does in holdsARoot() with the opposite test.
    return std::any_of(roots.cbegin(), roots.cend(), [&](const QString &root) { return isInside(path, root); });
}

// A root that cannot be placed against the folder counts as held by it.
bool holdsARoot(const QString &folder, const QStringList &roots)
{
    return std::any_of(roots.cbegin(), roots.cend(),
                       [&](const QString &root) { return folderRelation(root, folder) != FolderRelation::unrelated; });
}

std::optional<QString> entryProblem(const Journal::Entry &entry, const std::optional<QString> &asides,
                                    const RestorePlaces &places)
{
    for (const QString &path : {entry.original, entry.source}) {
        if (!isPlainAbsolute(path) || !hasSafeLastName(path))
            return QStringLiteral("%1 is no plain absolute path with a safe last name").arg(path);
    }
    // The parent must be the folder itself, not something below it: for `Support/A/B` the parent
    // is `Support/A`, which is refused.
    if (folderRelation(QFileInfo(entry.original).path(), places.applicationSupport) != FolderRelation::same)
        return QStringLiteral("%1 does not lie directly in %2").arg(entry.original, places.applicationSupport);
    if (holdsARoot(entry.original, places.storeRoots))
        return QStringLiteral("%1 holds the backup store").arg(entry.original);
    // journalProblem() has already placed the set-aside folder inside a store root, so accepting a
    // source within it does not widen the reach.
    if (!isInsideARoot(entry.source, places.storeRoots) && !(asides && isInside(entry.source, *asides)))
        return QStringLiteral("%1 lies outside the backup store").arg(entry.source);
    return std::nullopt;
}

} // namespace

std::optional<QString> journalProblem(const Journal &journal, const RestorePlaces &places)
{
    if (journal.asidesInto
        && (!isPlainAbsolute(*journal.asidesInto) || !isInsideARoot(*journal.asidesInto, places.storeRoots)))
        return QStringLiteral("the folder for set-aside data %1 lies outside the backup store")
            .arg(*journal.asidesInto);
    QSet<QString> originals;
    for (const Journal::Entry &entry : journal.entries) {
        if (std::optional<QString> problem = entryProblem(entry, journal.asidesInto, places))
            return problem;
        // Compared as text, after entryProblem() has refused spellings such as `/a//b` that would
        // hide a repeat.
        if (originals.contains(entry.original))
            return QStringLiteral("%1 is restored twice").arg(entry.original);
        originals.insert(entry.original);
    }
    return std::nullopt;
}

} // namespace quillmoss::DataBackup
