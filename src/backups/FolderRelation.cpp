#include "backups/FolderRelation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace quillmoss {

namespace {

using Identity = std::pair<dev_t, ino_t>;

// A path as the disk has it: the identities of the nearest existing folder and of every folder
// above it (nearest first), and the names below it that do not exist.
struct Placed {
    std::vector<Identity> existing;
    QStringList missing;
};

std::optional<Identity> identity(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

std::optional<Placed> place(const QString &path)
{
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return std::nullopt;
    // Not cleaned as text: ".." after a link climbs from where the link leads, so only the
    // system may resolve the part of the path that exists.
    QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    names.removeAll(QStringLiteral("."));
    Placed placed;
    QString nearest = QStringLiteral("/") + names.join(u'/');
    while (!identity(nearest)) {
        if (names.isEmpty())
            return std::nullopt;
        placed.missing.prepend(names.takeLast());
        nearest = QStringLiteral("/") + names.join(u'/');
    }
    // Below a name that is not there, ".." names nothing the system could resolve.
    if (placed.missing.contains(QStringLiteral("..")))
        return std::nullopt;
    QString folder = QFileInfo(nearest).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    for (;;) {
        const std::optional<Identity> id = identity(folder);
        if (!id)
            return std::nullopt;
        placed.existing.push_back(*id);
        if (folder == u"/")
            break;
        folder = parentOf(folder);
    }
    return placed;
}

bool startsWith(const QStringList &names, const QStringList &prefix)
{
    return names.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), names.begin());
}

} // namespace

std::optional<FolderRelation> folderRelation(const QString &path, const QString &folder)
{
    const std::optional<Placed> inner = place(path);
    const std::optional<Placed> outer = place(folder);
    if (!inner || !outer)
        return std::nullopt;
    const Identity &innerNearest = inner->existing.front();
    const Identity &outerNearest = outer->existing.front();
    if (innerNearest == outerNearest && inner->missing == outer->missing)
        return FolderRelation::same;
    if (outer->missing.isEmpty()) {
        // The folder exists: `path` lies inside when the folder is one of the folders above it,
        // or is its nearest existing folder with names still to come.
        if (innerNearest == outerNearest)
            return FolderRelation::inside;
        const bool above =
            std::find(inner->existing.begin() + 1, inner->existing.end(), outerNearest) != inner->existing.end();
        return above ? FolderRelation::inside : FolderRelation::unrelated;
    }
    // A folder not there yet holds only paths that go through its missing names.
    return innerNearest == outerNearest && startsWith(inner->missing, outer->missing) ? FolderRelation::inside
                                                                                      : FolderRelation::unrelated;
}

} // namespace quillmoss
