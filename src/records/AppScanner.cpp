#include "records/AppScanner.h"

#include "core/Url.h"
#include "core/VersionComparator.h"
#include "platform/PropertyList.h"
#include "platform/RegularFile.h"
#include "records/AppChannelResolver.h"
#include "records/FolderListing.h"
#include "records/PassedOver.h"
#include "records/RecordsLog.h"
#include "records/SetappFolders.h"
#include "records/UpdatePolicy.h"
#include "records/UpdateSourceDetection.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace quillmoss::AppScanner {

namespace {

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString bundlePath(const QUrl &url)
{
    return url.isLocalFile() ? withoutTrailingSlash(url.toLocalFile()) : QString();
}

QString child(const QString &folder, QStringView name)
{
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path += name;
}

bool hasAppExtension(QStringView name)
{
    // "Foo.app" has the extension "app"; ".app" alone is a hidden name without one.
    return name.size() > 4 && name.endsWith(u".app");
}

// The last path component without its extension, as the name of last resort.
QString fileBaseName(const QString &path)
{
    const QString last = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 ? last.left(dot) : last;
}

// Path components, the leading "/" counting as one: /Applications/Foo.app has depth 3.
int pathDepth(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    int depth = clean.startsWith(u'/') ? 1 : 0;
    for (const QStringView part : QStringView(clean).split(u'/', Qt::SkipEmptyParts))
        depth += part.isEmpty() ? 0 : 1;
    return depth;
}

std::optional<QString> text(const PropertyValue::Dictionary &info, const QString &key)
{
    const auto found = info.constFind(key);
    return found == info.cend() ? std::nullopt : found->asString();
}

bool isBackgroundOnly(const PropertyValue::Dictionary &info)
{
    const auto found = info.constFind(QStringLiteral("LSBackgroundOnly"));
    if (found == info.cend())
        return false;
    if (const auto flag = found->asBoolean())
        return *flag;
    if (const auto number = found->asInteger())
        return *number == 1;
    if (const auto real = found->asReal())
        return *real == 1.0;
    return found->asString() == QStringLiteral("1");
}

std::optional<QUrl> declaredFeed(const PropertyValue::Dictionary &info, const QString &bundlePath)
{
    auto feed = text(info, QStringLiteral("SUFeedURL"));
    if (!feed)
        feed = text(info, QStringLiteral("SUOriginalFeedURL"));
    if (!feed)
        return std::nullopt;
    std::optional<QUrl> url = parseUrl(feed->trimmed());
    // The text itself stays out of the log: a feed address may carry a token.
    if (!url)
        qCWarning(lcRecords).noquote() << "the feed named by" << bundlePath << "is not a URL";
    return url;
}

// A bundle as the walk lists it: its path, and that path with links resolved when the walk
// knows it from the folders it came through (empty for a bundle that is itself a link).
struct ListedBundle {
    QString path;
    QString resolvedPath;
};

// The rules of appURLs over one reading of each folder: an entry's kind comes from the listing,
// and a folder that is no link, inside a resolved folder, is resolved by its name alone.
void listBundles(const QString &folder, const QString &resolvedFolder, int depth, QList<ListedBundle> &found)
{
    const FolderListing listing = FolderListing::read(folder);
    for (const FolderListing::Entry &entry : listing.entries()) {
        if (entry.name.startsWith(u'.'))
            continue;
        const QString path = child(folder, entry.name);
        const bool isLink = entry.kind == FolderListing::Kind::link;
        const QString resolved = resolvedFolder.isEmpty() || isLink ? QString() : child(resolvedFolder, entry.name);
        if (hasAppExtension(entry.name)) {
            found.append({path, resolved});
            continue;
        }
        // A link is not a folder of its own; following it could loop or leave the root.
        if (depth > 1 || entry.kind != FolderListing::Kind::folder)
            continue;
        listBundles(path, resolved, depth + 1, found);
    }
}

// A root's bundles, each resolved without asking again when the root itself can be: a root
// written with dot segments or doubled slashes resolves differently by text and by links, so
// its bundles are left to each rule to resolve.
QList<ListedBundle> bundlesUnder(const QString &root)
{
    const QString resolvedRoot = root == QDir::cleanPath(root) ? QFileInfo(root).canonicalFilePath() : QString();
    QList<ListedBundle> found;
    listBundles(root, resolvedRoot, 0, found);
    return found;
}

std::optional<QString> wrappedBundlePath(const QString &bundle)
{
    const QFileInfo wrapped(child(bundle, u"WrappedBundle"));
    if (!wrapped.exists())
        return std::nullopt;
    const QString resolved = wrapped.canonicalFilePath();
    if (!hasAppExtension(resolved.mid(resolved.lastIndexOf(u'/') + 1)))
        return std::nullopt;
    return resolved;
}

struct Candidate {
    int rank = 0;
    int depth = 0;
    InstalledApp app;
};

bool replaces(const Candidate &incoming, const Candidate &stored)
{
    if (incoming.rank != stored.rank)
        return incoming.rank < stored.rank;
    if (incoming.depth != stored.depth)
        return incoming.depth < stored.depth;
    return VersionComparator::compare(incoming.app.shortVersion, incoming.app.buildVersion, stored.app.shortVersion,
                                      stored.app.buildVersion)
           == VersionOrder::descending;
}

} // namespace

Scanner::Scanner(SystemPaths paths, QString homeFolder, DomainOpener openDomain, QString ownBundleIdentifier)
    : m_paths(std::move(paths))
    , m_homeFolder(std::move(homeFolder))
    , m_openDomain(std::move(openDomain))
    , m_ownBundleIdentifier(std::move(ownBundleIdentifier))
{
    // Compared against bundle paths with their links resolved, so the root's own links must be
    // resolved too.
    const QString root = m_paths.root();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    m_systemPrefix = child(canonicalRoot.isEmpty() ? root : canonicalRoot, u"System/");
}

Scanner::Scanner(const Platform &platform)
    : Scanner(platform.paths, UpdatePolicy::currentHomeFolder(), platform.openDomain)
{}

QList<QUrl> Scanner::roots() const
{
    std::call_once(m_rootsOnce, [this] {
        QStringList candidates{m_paths.resolve(QStringLiteral("/Applications")),
                               m_paths.resolve(QStringLiteral("/Applications/Utilities"))};
        if (!m_homeFolder.isEmpty())
            candidates.append(child(m_homeFolder, u"Applications"));
        for (const QString &candidate : std::as_const(candidates)) {
            if (!candidate.isEmpty() && QFileInfo::exists(candidate))
                m_roots.append(QUrl::fromLocalFile(candidate));
        }
    });
    return m_roots;
}

QStringList Scanner::rootFolders() const
{
    QStringList folders;
    for (const QUrl &root : roots())
        folders.append(root.toLocalFile());
    return folders;
}

QList<QUrl> appURLs(const QUrl &folder, int depth)
{
    QList<QUrl> found;
    const QString path = bundlePath(folder);
    if (path.isEmpty())
        return found;
    QList<ListedBundle> listed;
    listBundles(path, QString(), depth, listed);
    for (const ListedBundle &bundle : std::as_const(listed))
        found.append(QUrl::fromLocalFile(bundle.path));
    return found;
}

QList<InstalledApp> Scanner::scanAll(bool followBetaChannels) const
{
    struct Pending {
        int rank;
        ListedBundle bundle;
    };
    std::vector<Pending> pending;
    // Utilities lies inside /Applications: its bundles come again under the later root, where
    // they could only lose to the copy already read, so each path is read once.
    QSet<QString> readPaths;
    const QList<QUrl> rootList = roots();
    for (int rank = 0; rank < rootList.size(); ++rank) {
        for (ListedBundle &bundle : bundlesUnder(bundlePath(rootList.at(rank)))) {
            if (readPaths.contains(bundle.path))
                continue;
            readPaths.insert(bundle.path);
            pending.push_back({rank, std::move(bundle)});
        }
    }

    // Reading a bundle is a dozen small file-system calls whose cost is mostly waiting on the
    // kernel, so the bundles are read side by side; the results keep the walk's order, so the
    // choice between copies of one app is the same as in a serial read.
    const SetappFolders setappFolders(m_homeFolder, m_paths);
    std::vector<std::optional<InstalledApp>> read =
        QtConcurrent::blockingMapped<std::vector<std::optional<InstalledApp>>>(pending, [&](const Pending &item) {
            return readBundle(item.bundle.path, item.bundle.resolvedPath, followBetaChannels, setappFolders);
        });

    std::vector<Candidate> kept;
    QHash<QString, std::size_t> byIdentifier;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!read[i])
            continue;
        Candidate candidate{pending[i].rank, pathDepth(pending[i].bundle.path), std::move(*read[i])};
        const auto stored = byIdentifier.constFind(candidate.app.bundleIdentifier);
        if (stored == byIdentifier.cend()) {
            byIdentifier.insert(candidate.app.bundleIdentifier, kept.size());
            kept.push_back(std::move(candidate));
        } else if (replaces(candidate, kept[*stored])) {
            kept[*stored] = std::move(candidate);
        }
    }

    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(kept.begin(), kept.end(), [&collator](const Candidate &a, const Candidate &b) {
        return collator.compare(a.app.name, b.app.name) < 0;
    });
    QList<InstalledApp> apps;
    apps.reserve(qsizetype(kept.size()));
    for (Candidate &candidate : kept)
        apps.append(std::move(candidate.app));
    return apps;
}

std::optional<InstalledApp> Scanner::readApp(const QUrl &url, bool followBetaChannels) const
{
    const QString path = bundlePath(url);
    if (path.isEmpty())
        return std::nullopt;
    return readBundle(path, QString(), followBetaChannels, SetappFolders(m_homeFolder, m_paths));
}

std::optional<InstalledApp> Scanner::readBundle(const QString &path, const QString &resolvedPath,
                                                bool followBetaChannels, const SetappFolders &setappFolders) const
{
    const auto inner = wrappedBundlePath(path);
    const QString infoPath = inner ? child(*inner, u"Info.plist") : child(path, u"Contents/Info.plist");
    // Not PropertyList::readFile: a FIFO planted as the Info.plist would block the scan on open.
    const auto bytes = readRegularFilePrefix(infoPath, PropertyList::maxInputBytes + 1);
    const auto plist = bytes ? PropertyList::read(*bytes) : std::nullopt;
    const auto info = plist ? plist->asDictionary() : std::nullopt;
    if (!info || info->isEmpty()) {
        logPassedOver(path, QStringLiteral("no readable Info.plist"));
        return std::nullopt;
    }

    const auto identifier = text(*info, QStringLiteral("CFBundleIdentifier"));
    if (!identifier) {
        logPassedOver(path, QStringLiteral("its Info.plist names no bundle identifier"));
        return std::nullopt;
    }
    if (!m_ownBundleIdentifier.isEmpty() && *identifier == m_ownBundleIdentifier)
        return std::nullopt;
    const bool fromAppStore = isAppStoreBundle(path);
    // Unless the walk already knows where the bundle really is, each rule resolves its path its
    // own way: the system folder is compared with links followed as they are, Setapp's folders
    // after dot segments are removed.
    if (!fromAppStore && isSystemApp(resolvedPath.isEmpty() ? QFileInfo(path).canonicalFilePath() : resolvedPath))
        return std::nullopt;
    if (isBackgroundOnly(*info) && !info->contains(QStringLiteral("SUFeedURL"))
        && !info->contains(QStringLiteral("SUOriginalFeedURL")))
        return std::nullopt;

    InstalledApp app;
    app.bundleIdentifier = *identifier;
    app.path = QUrl::fromLocalFile(path);
    app.buildVersion = text(*info, QStringLiteral("CFBundleVersion"));
    app.shortVersion = text(*info, QStringLiteral("CFBundleShortVersionString"))
                           .value_or(app.buildVersion.value_or(QStringLiteral("0")));

    const QString fileName = fileBaseName(path);
    auto name = text(*info, QStringLiteral("CFBundleDisplayName"));
    if (!name)
        name = text(*info, QStringLiteral("CFBundleName"));
    app.name = cleanName(name.value_or(fileName), fileName);

    const auto channel =
        AppChannelResolver::resolve(app.bundleIdentifier, declaredFeed(*info, path), followBetaChannels, m_openDomain);
    app.feedURL = channel.feedURL;
    app.channel = channel.channel;
    app.publicEDKey = text(*info, QStringLiteral("SUPublicEDKey"));

    const QString setappPath = resolvedPath.isEmpty() ? SetappFolders::resolve(path) : resolvedPath;
    if (UpdatePolicy::isSetappApp(app.bundleIdentifier, setappPath, setappFolders)) {
        app.source = UpdateSource::selfUpdating;
        app.updatedBy = QStringLiteral("Setapp");
    } else if (fromAppStore) {
        app.source = UpdateSource::macAppStore;
    } else {
        app.source = sourceOutsideTheStore(path, app.feedURL, *info);
    }
    return app;
}

bool Scanner::isSystemApp(const QString &resolvedPath) const
{
    return !resolvedPath.isEmpty() && resolvedPath.startsWith(m_systemPrefix);
}

std::optional<QUrl> wrappedBundleURL(const QUrl &url)
{
    const QString path = bundlePath(url);
    if (path.isEmpty())
        return std::nullopt;
    const auto inner = wrappedBundlePath(path);
    return inner ? std::optional<QUrl>(QUrl::fromLocalFile(*inner)) : std::nullopt;
}

} // namespace quillmoss::AppScanner
