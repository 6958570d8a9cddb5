#include "feeds/GitHubReleaseFeed.h"

#include "core/Regex.h"
#include "core/TextCase.h"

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

std::optional<QUrl> onOrigin(const QUrl &origin, const QString &assetPath)
{
    QUrl url(origin.toString(QUrl::FullyEncoded | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                 + assetPath,
             QUrl::StrictMode);
    if (!url.isValid() || url.host() != origin.host() || url.scheme() != origin.scheme())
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
        const QString title =
            trimmed(entry.sliced(titleStart + titleOpen.size(), titleEnd - titleStart - titleOpen.size()));

        QUrl releaseURL = origin;
        releaseURL.setPath(releasesPath(owner, repo));
        const qsizetype href = entry.indexOf(hrefOpen);
        if (href >= 0) {
            const qsizetype valueStart = href + hrefOpen.size();
            const qsizetype quote = entry.indexOf(u'"', valueStart);
            if (quote >= 0) {
                const QUrl linked(entry.sliced(valueStart, quote - valueStart).toString(), QUrl::StrictMode);
                // The release URL is shown and opened later, so only a web address replaces it.
                if (linked.isValid() && (linked.scheme() == u"https" || linked.scheme() == u"http")
                    && !linked.host().isEmpty())
                    releaseURL = linked;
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

QStringList assetPaths(const QString &fragment, const QString &repo, const ParseLimit &limit)
{
    const QRegularExpression pattern(QStringLiteral("href=\"(/[^/]+/") + QRegularExpression::escape(repo)
                                         + QStringLiteral("/releases/download/[^\"]+)\""),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList paths;
    if (!pattern.isValid())
        return paths;
    auto matches = pattern.globalMatch(fragment);
    for (std::size_t step = 0; matches.hasNext(); ++step) {
        if (limit.reachedAt(step))
            return {};
        paths.append(matches.next().captured(1));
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

std::optional<QUrl> chooseAsset(const QStringList &assetPaths, const std::optional<QString> &appName,
                                const QUrl &origin)
{
    QStringList installable;
    for (const QString &path : assetPaths) {
        if (isInstallableAsset(path))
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
    return onOrigin(origin, chosen);
}

std::optional<QUrl> chooseDelta(const QStringList &assetPaths, const std::optional<QString> &installedShortVersion,
                                const std::optional<QString> &installedBuild, const QUrl &origin)
{
    QStringList deltas;
    for (const QString &path : assetPaths) {
        if (lowercased(path).endsWith(u".delta"))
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
    return onOrigin(origin, *chosen);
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
