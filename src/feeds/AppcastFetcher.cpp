#include "feeds/AppcastFetcher.h"

#include "core/Async.h"
#include "core/HttpClient.h"
#include "core/TextCase.h"
#include "core/VersionComparator.h"
#include "core/XmlGuard.h"
#include "feeds/AppcastXMLParser.h"
#include "feeds/FeedSession.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace quillmoss::AppcastFetcher {

namespace {

QString versionText(const RawAppcastItem &item)
{
    return item.shortVersion.value_or(item.version.value_or(QStringLiteral("0")));
}

bool isOnChannel(const RawAppcastItem &item, const std::optional<QString> &customChannel)
{
    if (!item.channel)
        return true;
    const QString channel = lowercased(item.channel->trimmed());
    return channel == u"stable" || (customChannel && channel == *customChannel);
}

bool isBelowMaximum(const RawAppcastItem &item, const QString &os)
{
    return !item.maximumSystemVersion
           || VersionComparator::frameworkCompare(*item.maximumSystemVersion, os) != VersionOrder::ascending;
}

bool needsNewerSystem(const RawAppcastItem &item, const QString &os)
{
    return item.minimumSystemVersion
           && VersionComparator::frameworkCompare(*item.minimumSystemVersion, os) == VersionOrder::descending;
}

std::optional<BlockedUpdate> blockedRelease(const RawAppcastItem &newest, const QString &os, bool isAppleSilicon)
{
    BlockedUpdate blocked;
    if (newest.requiresARM64 && !isAppleSilicon)
        blocked.reason = BlockedUpdate::AppleSilicon{};
    else if (needsNewerSystem(newest, os))
        blocked.reason = BlockedUpdate::MacOS{*newest.minimumSystemVersion};
    else
        return std::nullopt;
    blocked.shortVersion = newest.shortVersion ? *newest.shortVersion : newest.version.value_or(QString());
    blocked.buildVersion = newest.version;
    return blocked;
}

AvailableUpdate offered(const RawAppcastItem &item, const std::optional<QString> &channel,
                        const std::optional<QString> &installedBuild)
{
    AvailableUpdate update;
    update.shortVersion = item.shortVersion ? *item.shortVersion : item.version.value_or(QString());
    update.buildVersion = item.version;
    update.downloadURL = item.enclosureURL;
    update.downloadSize = item.enclosureLength;
    update.edSignature = item.edSignature;
    update.releaseNotesURL = item.releaseNotesURL;
    update.releaseNotesHTML = item.descriptionHTML;
    update.publishedAt = item.pubDate;
    update.isSecurityFix = item.isCriticalUpdate;
    update.minimumSystemVersion = item.minimumSystemVersion;
    update.via = UpdateSource::sparkle;
    update.channel = item.channel ? item.channel : channel;
    if (installedBuild) {
        // A delta patches exactly one build; anything but an exact match would corrupt the app.
        const auto delta = std::find_if(item.deltas.begin(), item.deltas.end(),
                                        [&](const RawDeltaItem &d) { return d.deltaFrom == *installedBuild; });
        if (delta != item.deltas.end()) {
            update.deltaURL = delta->url;
            update.deltaSize = delta->length;
            update.deltaEdSignature = delta->edSignature;
        }
    }
    return update;
}

HttpRequest feedRequest(const FeedSession &session, const QUrl &feedURL, const CancelToken &cancel)
{
    HttpRequest request = session.get(feedURL);
    request.userAgent = QStringLiteral("Quillmoss/1.0");
    request.maxBodyBytes = maxFeedBytes;
    request.cancel = cancel;
    return request;
}

QCoro::Task<Result<QByteArray, FetchError>> send(const FeedSession &session, HttpRequest request)
{
    // Feeds may come over plain http (their items are signed), but never from a file or any
    // other scheme.
    if (!HttpClient::isSupportedScheme(request.url))
        co_return fail(FetchError::badResponse);
    const CancelToken cancel = request.cancel;
    auto answer = co_await session.client().fetch(std::move(request));
    if (!answer) {
        if (answer.error().kind == HttpError::Kind::Cancelled || cancel.stop_requested())
            co_return fail(FetchError::cancelled);
        switch (answer.error().kind) {
        case HttpError::Kind::TimedOut:
        case HttpError::Kind::Transport:
            co_return fail(FetchError::offline);
        default:
            // A refused scheme or redirect, or a body past the cap: the server's fault, not the network's.
            co_return fail(FetchError::badResponse);
        }
    }
    if (cancel.stop_requested())
        co_return fail(FetchError::cancelled);
    const int status = answer->status;
    if (status >= 200 && status <= 299)
        co_return std::move(answer->body);
    if (status == 429 || (status >= 500 && status <= 599))
        co_return fail(FetchError::serverTrouble);
    co_return fail(FetchError::badResponse);
}

// The items `handler` gathers from a document XmlGuard lets through; nothing when it refuses the
// document or `limit` is reached while it is read.
std::optional<std::vector<RawAppcastItem>> readItems(const QByteArray &document, AppcastXMLParser handler,
                                                     const ParseLimit &limit)
{
    const auto text = XmlGuard::decodedText(document);
    // Bytes that do not decode would stop the XML reader before its first item.
    if (!text)
        return std::vector<RawAppcastItem>{};
    if (!XmlGuard::attributesWithinLimit(*text, limit))
        return std::nullopt;
    QXmlStreamReader reader(*text);
    reader.setNamespaceProcessing(false);
    for (std::size_t step = 0; !reader.atEnd(); ++step) {
        if (limit.reachedAt(step))
            return std::nullopt;
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            handler.startElement(reader.qualifiedName(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            handler.endElement(reader.qualifiedName());
            break;
        case QXmlStreamReader::Characters:
            handler.characters(reader.text());
            break;
        case QXmlStreamReader::DTD:
            // Entity declarations are how a feed would make the reader expand or fetch
            // what it should not; no appcast needs them.
            return std::vector<RawAppcastItem>{};
        default:
            break;
        }
    }
    return handler.takeItems();
}

} // namespace

std::vector<RawAppcastItem> parse(const QByteArray &document, const QUrl &feedURL, const ParseLimit &limit)
{
    return readItems(document, AppcastXMLParser(feedURL), limit).value_or(std::vector<RawAppcastItem>{});
}

QString osVersionText(MacOSVersion version)
{
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.patch);
}

bool isNewerItem(const RawAppcastItem &a, const RawAppcastItem &b)
{
    if (a.version && b.version) {
        const VersionOrder order = VersionComparator::frameworkCompare(*a.version, *b.version);
        if (order != VersionOrder::same)
            return order == VersionOrder::descending;
    }
    return VersionComparator::frameworkCompare(versionText(a), versionText(b)) == VersionOrder::descending;
}

void sortNewestFirst(std::vector<RawAppcastItem> &items)
{
    std::stable_sort(items.begin(), items.end(), isNewerItem);
}

Selection select(std::vector<RawAppcastItem> items, MacOSVersion os, const std::optional<QString> &channel,
                 const std::optional<QString> &installedBuild, bool isAppleSilicon)
{
    const QString osText = osVersionText(os);
    std::optional<QString> customChannel;
    if (channel) {
        QString normalized = lowercased(channel->trimmed());
        if (normalized != u"stable")
            customChannel = std::move(normalized);
    }
    std::erase_if(items, [&](const RawAppcastItem &item) {
        return !isOnChannel(item, customChannel) || !item.enclosureURL || (!item.shortVersion && !item.version)
               || item.isInformationalUpdate || !isBelowMaximum(item, osText);
    });
    sortNewestFirst(items);

    const auto usable = std::find_if(items.begin(), items.end(), [&](const RawAppcastItem &item) {
        return (!item.requiresARM64 || isAppleSilicon) && !needsNewerSystem(item, osText);
    });
    Selection selection;
    if (usable != items.begin())
        selection.blocked = blockedRelease(items.front(), osText, isAppleSilicon);
    if (usable != items.end())
        selection.update = offered(*usable, channel, installedBuild);
    return selection;
}

Result<Selection, FetchError> select(const QByteArray &document, const QUrl &feedURL, MacOSVersion os,
                                     const std::optional<QString> &channel,
                                     const std::optional<QString> &installedBuild, bool isAppleSilicon,
                                     const ParseLimit &limit)
{
    // Only a delta from the installed build can be offered.
    AppcastXMLParser handler(feedURL);
    handler.keepOnlyDeltasFrom(installedBuild);
    auto items = readItems(document, std::move(handler), limit);
    if (!items)
        return fail(FetchError::unreadable);
    if (items->empty())
        return fail(FetchError::notAnAppcast);
    Selection selection = select(std::move(*items), os, channel, installedBuild, isAppleSilicon);
    // Ordering a long feed takes time too; a choice made after the limit comes too late.
    if (limit.reached())
        return fail(FetchError::unreadable);
    return selection;
}

QCoro::Task<Result<QByteArray, FetchError>> fetchDocument(const FeedSession &session, QUrl feedURL, CancelToken cancel)
{
    HttpRequest request = feedRequest(session, feedURL, cancel);
    co_return co_await send(session, std::move(request));
}

QCoro::Task<Result<Selection, FetchError>> fetch(const FeedSession &session, QUrl feedURL, MacOSVersion os,
                                                 std::optional<QString> channel, std::optional<QString> installedBuild,
                                                 CancelToken cancel)
{
    HttpRequest request = feedRequest(session, feedURL, cancel);
    const ParseLimit limit = ParseLimit::forRequest(request);
    auto document = co_await send(session, std::move(request));
    if (!document)
        co_return fail(document.error());
    // A feed may be large: it is read off the calling thread, which may be the window's.
    auto choose = [document = std::move(document).value(), feedURL, os, channel, installedBuild,
                   isAppleSilicon = session.isAppleSilicon(),
                   limit] { return select(document, feedURL, os, channel, installedBuild, isAppleSilicon, limit); };
    Result<Selection, FetchError> selection = co_await runOffMain(std::move(choose));
    if (limit.isCancelled())
        co_return fail(FetchError::cancelled);
    co_return selection;
}

} // namespace quillmoss::AppcastFetcher
