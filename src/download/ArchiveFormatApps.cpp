#include "download/ArchiveFormat.h"

#include "platform/PropertyList.h"
#include "records/FolderListing.h"

#include <QFile>

#include <sys/stat.h>

namespace quillmoss {

namespace {

// Bundles whose insides are never an app of the download's own.
const QStringList closedBundleExtensions{QStringLiteral("pkg"), QStringLiteral("mpkg"), QStringLiteral("framework"),
                                         QStringLiteral("bundle")};

// Depth first, each folder's entries in the order the file system lists them, as a
// directory enumerator goes. Answers false once the visit limit ends the walk.
bool collectApps(const QString &folder, int visitLimit, int &visited, QStringList &apps)
{
    const FolderListing listing = FolderListing::read(folder);
    for (const FolderListing::Entry &entry : listing.entries()) {
        if (++visited > visitLimit)
            return false;
        const QString path = folder + u'/' + entry.name;
        const QString extension = ArchiveFormat::pathExtension(entry.name).toLower();
        if (extension == u"app") {
            if (entry.kind != FolderListing::Kind::link)
                apps.append(path);
        } else if (entry.kind == FolderListing::Kind::folder && !closedBundleExtensions.contains(extension)) {
            if (!collectApps(path, visitLimit, visited, apps))
                return false;
        }
    }
    return true;
}

bool isRealFolder(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

QStringList ArchiveFormat::findApps(const QString &folder, int visitLimit)
{
    if (FolderListing::read(folder).outcome() != FolderListing::Outcome::read)
        return {};
    QStringList apps;
    int visited = 0;
    collectApps(folder, visitLimit, visited, apps);
    return sortByName(std::move(apps));
}

std::optional<QString> ArchiveFormat::bundleIdentifier(const QString &bundle)
{
    const auto info = PropertyList::readFile(bundle + QStringLiteral("/Contents/Info.plist"));
    if (!info || !info->asDictionary())
        return std::nullopt;
    const auto dictionary = *info->asDictionary();
    const auto identifier = dictionary.constFind(QStringLiteral("CFBundleIdentifier"));
    if (identifier == dictionary.constEnd())
        return std::nullopt;
    return identifier->asString();
}

std::optional<QString> ArchiveFormat::otherAppName(const QString &folder, const QString &bundleIdentifier)
{
    for (const QString &app : findApps(folder, appVisitLimit)) {
        const QStringList inside = app.mid(folder.size()).split(u'/', Qt::SkipEmptyParts);
        if (!isRealFolder(app) || inside.contains(QStringLiteral("__MACOSX")))
            continue;
        if (ArchiveFormat::bundleIdentifier(app) != bundleIdentifier) {
            const QString name = inside.last();
            return name.left(name.size() - pathExtension(name).size() - 1);
        }
    }
    return std::nullopt;
}

} // namespace quillmoss
