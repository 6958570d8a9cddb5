#include "core/TextCase.h"
#include "core/Url.h"
#include "feeds/ElectronFeed.h"

#include <QByteArray>
#include <QChar>

#include <algorithm>

// The feed URL an app's update settings name, and the release of a feed document for this Mac.

namespace quillmoss::ElectronFeed {

namespace {

const QString s3Domain = QStringLiteral("amazonaws.com");
const QString spacesDomain = QStringLiteral("digitaloceanspaces.com");

bool isAsciiAlphanumeric(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Bucket, region and space names become part of a host name, so each must be one DNS label:
// nothing in them may add a label, a port, a user or a path.
bool isDnsLabel(QStringView text)
{
    if (text.isEmpty() || text.size() > 63 || text.front() == u'-' || text.back() == u'-')
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isAsciiAlphanumeric(c) || c == u'-'; });
}

// A channel names a file next to the others; it may not climb folders or add a query.
bool isChannelName(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return isAsciiAlphanumeric(c) || c == u'-' || c == u'_' || c == u'.'; });
}

// A path segment that stays a segment: no dot segments, no escapes the server could decode
// into a separator, nothing that starts a query or fragment.
bool isPlainSegment(QStringView segment)
{
    if (segment == u"." || segment == u"..")
        return false;
    static const QString allowed = QStringLiteral("-._~!$&'()*+,;=:@");
    return std::all_of(segment.begin(), segment.end(),
                       [](QChar c) { return isAsciiAlphanumeric(c) || allowed.contains(c); });
}

// The characters a URL path may hold as they are; everything else is percent-encoded.
QByteArray escapedPath(QStringView text)
{
    static const QByteArray allowed = QByteArrayLiteral("!$&'()*+,-./:;=@_~");
    QByteArray escaped;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || allowed.contains(byte);
        if (plain)
            escaped += byte;
        else
            escaped += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
    }
    return escaped;
}

QUrl folderOf(QUrl url)
{
    QString path = url.path(QUrl::FullyEncoded);
    if (path.endsWith(u'/'))
        path.chop(1);
    path.truncate(path.lastIndexOf(u'/') + 1);
    url.setPath(path.isEmpty() ? QStringLiteral("/") : path, QUrl::TolerantMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

std::optional<QUrl> downloadURL(QStringView fileURL, const QUrl &feedURL)
{
    if (const auto absolute = parseUrl(fileURL))
        return isDownloadURL(*absolute) ? absolute : std::nullopt;
    const QUrl relative = QUrl::fromEncoded(escapedPath(fileURL), QUrl::StrictMode);
    if (!relative.isValid())
        return std::nullopt;
    const QUrl resolved = folderOf(feedURL).resolved(relative);
    if (!isDownloadURL(resolved))
        return std::nullopt;
    // A reference without a scheme stays on the feed's own server ("//host/x" would not).
    if (relative.scheme().isEmpty()
        && (resolved.host() != feedURL.host() || resolved.port() != feedURL.port() || !resolved.userInfo().isEmpty()))
        return std::nullopt;
    return resolved;
}

} // namespace

std::optional<QUrl> joinURL(QStringView base, std::optional<QStringView> path, QStringView fileName)
{
    if (fileName.isEmpty() || fileName.contains(u'/') || !isPlainSegment(fileName))
        return std::nullopt;
    QString text = base.toString();
    if (text.endsWith(u'/'))
        text.chop(1);
    if (path && !path->isEmpty()) {
        qsizetype begin = 0;
        qsizetype end = path->size();
        while (begin < end && (*path)[begin] == u'/')
            ++begin;
        while (end > begin && (*path)[end - 1] == u'/')
            --end;
        const QStringView inner = path->sliced(begin, end - begin);
        if (!inner.isEmpty()) {
            for (const QStringView segment : inner.split(u'/')) {
                if (!isPlainSegment(segment))
                    return std::nullopt;
            }
        }
        text += u'/' + inner.toString();
    }
    // The scheme exactly as written; the base may carry no user, query or fragment, which
    // would move the file name out of the path or the request to someone else.
    if (!text.startsWith(u"https:"))
        return std::nullopt;
    auto url = parseHttpsUrl(text);
    if (!url || !url->userInfo().isEmpty() || url->hasQuery() || url->hasFragment())
        return std::nullopt;
    QString joined = url->path(QUrl::FullyEncoded);
    if (!joined.endsWith(u'/'))
        joined += u'/';
    url->setPath(joined + fileName.toString(), QUrl::StrictMode);
    if (!url->isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> feedURL(QStringView appUpdateYml)
{
    const QMap<QString, QString> fields = topLevelFields(appUpdateYml);
    const QString channel = fields.value(QStringLiteral("channel"));
    const QString fileName = (channel.isEmpty() ? QStringLiteral("latest") : channel) + QStringLiteral("-mac.yml");
    if (!isChannelName(channel))
        return std::nullopt;
    const auto provider = fields.constFind(QStringLiteral("provider"));
    if (provider == fields.cend())
        return std::nullopt;
    const QString kind = lowercased(*provider);
    const auto path = fields.constFind(QStringLiteral("path"));
    const std::optional<QStringView> pathText =
        path == fields.cend() ? std::nullopt : std::optional<QStringView>(*path);

    if (kind == u"generic") {
        const auto url = fields.constFind(QStringLiteral("url"));
        if (url == fields.cend())
            return std::nullopt;
        return joinURL(*url, std::nullopt, fileName);
    }
    if (kind == u"s3") {
        const QString bucket = fields.value(QStringLiteral("bucket"));
        if (!isDnsLabel(bucket))
            return std::nullopt;
        QString host = bucket + QStringLiteral(".s3.");
        const auto region = fields.constFind(QStringLiteral("region"));
        if (region != fields.cend()) {
            if (!isDnsLabel(*region))
                return std::nullopt;
            host += *region + u'.';
        }
        return joinURL(QStringLiteral("https://") + host + s3Domain, pathText, fileName);
    }
    if (kind == u"spaces") {
        const auto name = fields.constFind(QStringLiteral("name"));
        const auto region = fields.constFind(QStringLiteral("region"));
        if (name == fields.cend() || region == fields.cend() || !isDnsLabel(*name) || !isDnsLabel(*region))
            return std::nullopt;
        return joinURL(QStringLiteral("https://%1.%2.%3").arg(*name, *region, spacesDomain), pathText, fileName);
    }
    return std::nullopt;
}

ArchTags archTags(QStringView fileURL)
{
    const QString lowered = lowercased(fileURL);
    return {
        .arm = lowered.contains(u"arm64") || lowered.contains(u"aarch64"),
        .intel = lowered.contains(u"x64") || lowered.contains(u"x86_64") || lowered.contains(u"intel"),
        .universal = lowered.contains(u"universal"),
    };
}

std::optional<Timestamp> parseDate(QStringView text)
{
    return Timestamp::fromIso8601(text);
}

std::optional<Release> release(QStringView feedText, const QUrl &feedURL, bool appleSilicon, const ParseLimit &limit)
{
    const QMap<QString, QString> fields = topLevelFields(feedText, limit);
    const QString version = fields.value(QStringLiteral("version"));
    if (version.isEmpty())
        return std::nullopt;

    // Any zip beats every dmg (a zip updates in place); within a format, this Mac's own
    // architecture beats universal, which beats an untagged file.
    const FileEntry *best = nullptr;
    int bestScore = 0;
    const QList<FileEntry> entries = fileEntries(feedText, limit);
    for (const FileEntry &entry : entries) {
        const QString lowered = lowercased(entry.url);
        const bool zip = lowered.endsWith(u".zip");
        if (!zip && !lowered.endsWith(u".dmg"))
            continue;
        const ArchTags tags = archTags(entry.url);
        const bool own = appleSilicon ? tags.arm : tags.intel;
        const bool foreign = appleSilicon ? tags.intel : tags.arm;
        if (foreign && !own && !tags.universal)
            continue;
        const int score = (zip ? 0 : 10) + (own ? 0 : tags.universal ? 1 : 2);
        if (!best || score < bestScore) {
            best = &entry;
            bestScore = score;
        }
    }
    if (!best)
        return std::nullopt;
    const auto url = downloadURL(best->url, feedURL);
    if (!url)
        return std::nullopt;

    const auto date = fields.constFind(QStringLiteral("releaseDate"));
    return Release{
        .version = version,
        .downloadURL = *url,
        .size = best->size,
        .sha512 = best->sha512,
        .releaseDate = date == fields.cend() ? std::nullopt : parseDate(*date),
    };
}

} // namespace quillmoss::ElectronFeed
