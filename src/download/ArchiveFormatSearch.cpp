#include "download/ArchiveFormat.h"

#include "records/FolderListing.h"

#include <QFileInfo>

#include <algorithm>

namespace quillmoss {

namespace {

const QStringList packageExtensions{QStringLiteral("pkg"), QStringLiteral("mpkg")};
// Bundles hold their own files, never a download's installer.
const QStringList bundleExtensions{QStringLiteral("app"), QStringLiteral("framework"), QStringLiteral("bundle"),
                                   QStringLiteral("pkg"), QStringLiteral("mpkg")};
const QString resourceForkFolder = QStringLiteral("__MACOSX");

QString lowerExtension(const QString &name)
{
    return ArchiveFormat::pathExtension(name).toLower();
}

// The folder's entries in name order; a folder that cannot be listed has none.
QList<FolderListing::Entry> sortedEntries(const QString &folder)
{
    QList<FolderListing::Entry> entries = FolderListing::read(folder).entries();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FolderListing::Entry &a, const FolderListing::Entry &b) { return a.name < b.name; });
    return entries;
}

} // namespace

std::optional<ArchiveFormat::Nested> ArchiveFormat::findNested(const QString &folder, int depth)
{
    if (const auto package = findFile(folder, packageExtensions, depth))
        return Nested{Nested::Kind::package, *package};
    if (const auto image = findFile(folder, {QStringLiteral("dmg")}, depth))
        return Nested{Nested::Kind::diskImage, *image};
    return std::nullopt;
}

std::optional<QString> ArchiveFormat::findFile(const QString &folder, const QStringList &extensions, int depth)
{
    const QList<FolderListing::Entry> entries = sortedEntries(folder);
    for (const FolderListing::Entry &entry : entries) {
        if (entry.kind != FolderListing::Kind::link && extensions.contains(lowerExtension(entry.name)))
            return folder + u'/' + entry.name;
    }
    if (depth < 1)
        return std::nullopt;
    for (const FolderListing::Entry &entry : entries) {
        if (entry.kind != FolderListing::Kind::folder || entry.name == resourceForkFolder
            || bundleExtensions.contains(lowerExtension(entry.name)))
            continue;
        if (auto found = findFile(folder + u'/' + entry.name, extensions, depth - 1))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> ArchiveFormat::resolveInside(const QString &relativePath, const QString &root)
{
    if (relativePath.startsWith(u'/'))
        return std::nullopt;
    const QStringList components = relativePath.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty() || components.contains(QStringLiteral("..")))
        return std::nullopt;
    if (!packageExtensions.contains(lowerExtension(relativePath)))
        return std::nullopt;
    const QString rootPath = QFileInfo(root).canonicalFilePath();
    // Empty when nothing is there (a dangling link included).
    const QString candidate = QFileInfo(root + u'/' + components.join(u'/')).canonicalFilePath();
    if (rootPath.isEmpty() || candidate.isEmpty() || !candidate.startsWith(rootPath + u'/'))
        return std::nullopt;
    return candidate;
}

void ArchiveFormat::collectPackages(const QString &folder, int depth, int maxDepth, QStringList &found, int &visited,
                                    int visitLimit)
{
    if (depth > maxDepth || found.size() >= 2)
        return;
    for (const FolderListing::Entry &entry : sortedEntries(folder)) {
        ++visited;
        if (visited > visitLimit || found.size() >= 2)
            return;
        if (entry.kind == FolderListing::Kind::link)
            continue;
        const QString path = folder + u'/' + entry.name;
        if (packageExtensions.contains(lowerExtension(entry.name)))
            found.append(path);
        else if (entry.kind == FolderListing::Kind::folder && entry.name != resourceForkFolder)
            collectPackages(path, depth + 1, maxDepth, found, visited, visitLimit);
    }
}

QStringList ArchiveFormat::sortByName(QStringList paths)
{
    const auto name = [](const QString &path) { return QStringView(path).sliced(path.lastIndexOf(u'/') + 1); };
    std::stable_sort(paths.begin(), paths.end(), [&](const QString &a, const QString &b) { return name(a) < name(b); });
    return paths;
}

} // namespace quillmoss
