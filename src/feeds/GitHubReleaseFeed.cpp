#include "feeds/GitHubReleaseFeed.h"

#include "core/Regex.h"
#include "core/TextCase.h"
#include "core/Url.h"
#include "core/Utf8Text.h"
#include "core/XmlEntities.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringView>

namespace quillmoss::GitHubCatalog {

namespace {

bool isSpaceOrNewline(QChar c)
{
    return c.isSpace() || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrNewline(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrNewline(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

std::optional<QString> versionIn(const QString &text)
{
    static const QRegularExpression pattern = compileRegex(QStringLiteral(
        "(?i)(?:^|[^0-9])v?(\\d+\\.\\d+(?:\\.\\d+)*(?:[a-z]+\\d*(?![a-z0-9]))?(?:[-+][0-9A-Za-z.-]+)?)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString releasesPath(const QString &owner, const QString &repo)
{
    return u'/' + owner + u'/' + repo + QStringLiteral("/releases");
}

// The release page an entry links to, when it is a page of the site the feed came from: https,
// the origin's own host and port, and no credentials. Anything else is shown and opened later
// as if it were the project's, so it is not taken.
bool isReleasePage(const QUrl &link, const QUrl &origin)
{
    return link.scheme() == u"https" && !link.host().isEmpty() && link.host() == origin.host()
           && link.port(443) == origin.port(443) && link.userName().isEmpty() && link.password().isEmpty();
}

bool isDotSegment(QStringView segment)
{
    return segment == u"." || segment == u"..";
}

// Owner and repository names compare as the site compares them: ignoring the case of ASCII
// letters only, so no Unicode folding can make another name match.
bool isSameName(QStringView segment, const QString &name)
{
    return asciiLowercased(segment) == asciiLowercased(name);
}

// The download URL of an asset path on the origin, never on a host the page names.
std::optional<QUrl> assetURL(const QString &assetPath, const Repository &project, const QUrl &origin)
{
    if (!isAssetPath(assetPath, project))
        return std::nullopt;
    QUrl url(origin.toString(QUrl::FullyEncoded | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                 + assetPath,
             QUrl::StrictMode);
    if (!isDownloadURL(url) || url.host() != origin.host() || url.port() != origin.port()
        || url.scheme() != origin.scheme())
        return std::nullopt;
    return url;
}

QString fileName(const QString &path)
{
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

} // namespace

std::optional<QList<ReleaseCandidate>> releaseCandidates(const QByteArray &feed, const QString &owner,
                                                         const QString &repo, const QUrl &origin,
                                                         const ParseLimit &limit)
{
    const std::optional<QString> text = utf8Text(feed);
    if (!text)
        return std::nullopt;
    static constexpr QStringView entryOpen = u"<entry>";
    static constexpr QStringView entryClose = u"</entry>";
    static constexpr QStringView titleOpen = u"<title>";
    static constexpr QStringView titleClose = u"</title>";
    static constexpr QStringView hrefOpen = u"href=\"";

    QList<ReleaseCandidate> candidates;
    qsizetype position = 0;
    for (std::size_t step = 0;; ++step) {
        if (limit.reachedAt(step))
            return std::nullopt;
        const qsizetype open = text->indexOf(entryOpen, position);
        if (open < 0)
            break;
        const qsizetype bodyStart = open + entryOpen.size();
        const qsizetype close = text->indexOf(entryClose, bodyStart);
        if (close < 0)
            break;
        const QStringView entry = QStringView(*text).sliced(bodyStart, close - bodyStart);
        position = close + entryClose.size();

        const qsizetype titleStart = entry.indexOf(titleOpen);
        if (titleStart < 0)
            continue;
        const qsizetype titleEnd = entry.indexOf(titleClose, titleStart + titleOpen.size());
        if (titleEnd < 0)
            continue;
        const QString title = trimmed(
            decodeXmlEntities(entry.sliced(titleStart + titleOpen.size(), titleEnd - titleStart - titleOpen.size())));

        QUrl releaseURL = origin;
        releaseURL.setPath(releasesPath(owner, repo));
        const qsizetype href = entry.indexOf(hrefOpen);
        if (href >= 0) {
            const qsizetype valueStart = href + hrefOpen.size();
            const qsizetype quote = entry.indexOf(u'"', valueStart);
            if (quote >= 0) {
                const auto linked = parseUrl(decodeXmlEntities(entry.sliced(valueStart, quote - valueStart)));
                if (linked && isReleasePage(*linked, origin))
                    releaseURL = *linked;
            }
        }

        ReleaseCandidate candidate{QString(), releaseURL, title, std::nullopt};
        std::optional<QString> version;
        if (const auto releaseTag = tag(candidate))
            version = versionIn(*releaseTag);
        if (!version)
            version = versionIn(title);
        if (!version)
            continue;
        const qsizetype plus = version->indexOf(u'+');
        candidate.version = plus >= 0 ? version->left(plus) : *version;
        candidates.append(std::move(candidate));
    }
    return candidates;
}

std::optional<QString> tag(const ReleaseCandidate &candidate)
{
    static constexpr QStringView marker = u"/releases/tag/";
    const QString path = candidate.releaseURL.path(QUrl::FullyDecoded);
    const qsizetype at = path.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    return path.sliced(at + marker.size());
}

bool isAssetPath(QStringView path, const Repository &project)
{
    // A path and nothing else: a query or fragment is no part of the file, and a backslash
    // is a separator to some servers.
    if (!path.startsWith(u'/') || path.contains(u'?') || path.contains(u'#') || path.contains(u'\\'))
        return false;
    const QList<QStringView> segments = path.sliced(1).split(u'/');
    if (segments.size() != 6)
        return false;
    for (const QStringView segment : segments) {
        // A server decodes escapes before it resolves the path, so "%2e%2e" climbs as ".." does.
        const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(segment.toUtf8()));
        if (segment.isEmpty() || isDotSegment(segment) || isDotSegment(decoded) || decoded.contains(u'/')
            || decoded.contains(u'\\'))
            return false;
    }
    return isSameName(segments[0], project.owner) && isSameName(segments[1], project.repo) && segments[2] == u"releases"
           && segments[3] == u"download";
}

QStringList assetPaths(const QString &fragment, const Repository &project, const ParseLimit &limit)
{
    static const QRegularExpression href = compileRegex(QStringLiteral("(?i)href=\"([^\"]*)\""));
    QStringList paths;
    auto matches = href.globalMatch(fragment);
    for (std::size_t step = 0; matches.hasNext(); ++step) {
        if (limit.reachedAt(step))
            return {};
        const QString path = matches.next().captured(1);
        if (isAssetPath(path, project))
            paths.append(path);
    }
    return paths;
}

bool isInstallableAsset(const QString &assetPath)
{
    const QString lower = lowercased(assetPath);
    static const char16_t *const refused[] = {u"windows", u"win32", u"win64", u"linux", u".exe", u".msi",
                                              u"server",  u"cli",   u".deb",  u".rpm",  u"dsym", u"symbols"};
    for (const char16_t *word : refused) {
        if (lower.contains(QStringView(word)))
            return false;
    }
    return lower.endsWith(u".dmg") || lower.endsWith(u".zip") || lower.endsWith(u".app.tar.gz");
}

QStringList preferNamed(const std::optional<QString> &appName, const QStringList &assetPaths)
{
    if (!appName)
        return assetPaths;
    const QString key = matchKey(*appName);
    if (key.isEmpty())
        return assetPaths;
    QStringList named;
    for (const QString &path : assetPaths) {
        if (matchKey(fileName(path)).contains(key))
            named.append(path);
    }
    return named.isEmpty() ? assetPaths : named;
}

std::optional<QUrl> chooseAsset(const QStringList &assetPaths, const Repository &project,
                                const std::optional<QString> &appName, const QUrl &origin)
{
    QStringList installable;
    for (const QString &path : assetPaths) {
        // Only what can be downloaded takes part, so no other path can displace an asset.
        if (isInstallableAsset(path) && assetURL(path, project, origin))
            installable.append(path);
    }
    const QStringList named = preferNamed(appName, installable);
    if (named.isEmpty())
        return std::nullopt;
    QString chosen = named.first();
    for (const QString &path : named) {
        const QString lower = lowercased(path);
        if (lower.contains(u"x86_64") || lower.contains(u"x64") || lower.contains(u"intel")
            || lower.contains(u"universal")) {
            chosen = path;
            break;
        }
    }
    return assetURL(chosen, project, origin);
}

std::optional<QUrl> chooseDelta(const QStringList &assetPaths, const Repository &project,
                                const std::optional<QString> &installedShortVersion,
                                const std::optional<QString> &installedBuild, const QUrl &origin)
{
    QStringList deltas;
    for (const QString &path : assetPaths) {
        if (lowercased(path).endsWith(u".delta") && assetURL(path, project, origin))
            deltas.append(path);
    }
    if (deltas.isEmpty())
        return std::nullopt;
    const auto firstContaining = [&](const QString &text) -> std::optional<QString> {
        for (const QString &path : deltas) {
            if (path.contains(text))
                return path;
        }
        return std::nullopt;
    };
    std::optional<QString> chosen;
    if (installedShortVersion && !installedShortVersion->isEmpty())
        chosen = firstContaining(*installedShortVersion);
    if (!chosen && installedBuild && !installedBuild->isEmpty())
        chosen = firstContaining(*installedBuild);
    if (!chosen && deltas.size() == 1)
        chosen = deltas.first();
    if (!chosen)
        return std::nullopt;
    return assetURL(*chosen, project, origin);
}

int nameScore(const ReleaseCandidate &candidate, const std::optional<QString> &appName)
{
    if (!appName)
        return 0;
    const QString key = matchKey(*appName);
    if (key.isEmpty())
        return 0;
    int score = 0;
    if (matchKey(candidate.title).contains(key))
        score += 2;
    if (matchKey(tag(candidate).value_or(QString())).contains(key))
        score += 2;
    return score;
}

std::optional<QString> javaBundleVersion(const QString &version)
{
    QString head = version;
    for (const QString &piece : version.split(u'-')) {
        if (!piece.isEmpty()) {
            head = piece;
            break;
        }
    }
    const QStringList parts = head.split(u'.');
    if (parts.size() > 3)
        return std::nullopt;
    QList<quint64> numbers;
    static const QRegularExpression digits = compileRegex(QStringLiteral("^[0-9]+$"));
    for (const QString &part : parts) {
        bool ok = false;
        const quint64 number = part.toULongLong(&ok);
        if (!ok || !digits.match(part).hasMatch())
            return std::nullopt;
        numbers.append(number);
    }
    while (numbers.size() < 3)
        numbers.append(0);
    if (numbers.first() < 1)
        numbers.first() = 1;
    return QStringLiteral("%1.%2.%3").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]);
}

} // namespace quillmoss::GitHubCatalog
