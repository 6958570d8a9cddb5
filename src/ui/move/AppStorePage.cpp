/*
 * Turns an app from a move file into a store link and hands it to the URL opener. The opening
 * awaits a lookup by bundle id, reads a track id out of the JSON answer and builds the listing's
 * link; a step that fails yields nullopt, which selects the search for the app's name instead. The
 * builders and the parser keep no state.
 */
#include "ui/move/AppStorePage.h"

#include "core/HttpClient.h"
#include "core/HttpRequest.h"
#include "core/HttpResponse.h"
#include "feeds/FeedSession.h"
#include "platform/UrlOpener.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace quillmoss {

namespace {

// Both places are filled in one pass, so a "%20" in the escaped value is not taken for a
// placeholder. The name "A&B" under "term" gives "term=A%26B".
QString queryItem(const char *name, const QString &value)
{
    return QStringLiteral("%1=%2").arg(QLatin1StringView(name), QString::fromLatin1(QUrl::toPercentEncoding(value)));
}

std::optional<QUrl> storeLink(const QUrl &pageOrigin, const QString &path, const QString &query)
{
    QUrl url;
    url.setScheme(QStringLiteral("macappstore"));
    url.setHost(pageOrigin.host());
    url.setPath(path, QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// The arguments are taken by value so that they live in the coroutine's own frame across the
// await.
QCoro::Task<std::optional<qint64>> lookUp(QString bundleID, AppStoreLookup lookup)
{
    if (!lookup.session)
        co_return std::nullopt;
    const std::optional<QUrl> url = appStoreLookupURL(lookup.settings.lookupURL, bundleID);
    if (!url)
        co_return std::nullopt;
    HttpRequest request = lookup.session->get(*url);
    // The store answers whoever asks: it is sent no User-Agent of ours.
    request.userAgent.clear();
    // The status is not looked at: an error page holds no listing and ends in the search.
    const auto answer = co_await lookup.session->client().fetch(std::move(request));
    if (!answer)
        co_return std::nullopt;
    co_return lookupTrackId(answer->body);
}

} // namespace

std::optional<QUrl> appStoreLookupURL(const QUrl &lookupURL, const QString &bundleID)
{
    QUrl url = lookupURL;
    // Replaces any query the service's URL already had.
    url.setQuery(queryItem("bundleId", bundleID) + u'&' + queryItem("entity", QStringLiteral("macSoftware")),
                 QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}

std::optional<qint64> lookupTrackId(const QByteArray &body)
{
    // A body that does not parse gives an empty document, object and array in turn, so the one
    // check for emptiness covers it too.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonArray results = document.object().value(QLatin1String("results")).toArray();
    if (results.isEmpty() || !results.first().isObject())
        return std::nullopt;
    const QJsonValue trackId = results.first().toObject().value(QLatin1String("trackId"));
    if (!trackId.isDouble())
        return std::nullopt;
    // 12.0 equals its floor and becomes 12, while 12.5 is refused. The bound also keeps the cast
    // within qint64.
    const double number = trackId.toDouble();
    // Beyond 2^53 a JSON number no longer names one integer.
    if (number != std::floor(number) || std::fabs(number) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<QUrl> appStorePageURL(const QUrl &pageOrigin, qint64 trackId)
{
    return storeLink(pageOrigin, QStringLiteral("/app/id") + QString::number(trackId), {});
}

std::optional<QUrl> appStoreSearchURL(const QUrl &pageOrigin, const QString &name)
{
    return storeLink(pageOrigin, QStringLiteral("/search"), queryItem("term", name));
}

QCoro::Task<void> openAppStorePage(MoveFile::App app, AppStoreLookup lookup)
{
    const std::optional<qint64> trackId = co_await lookUp(app.bundleID, lookup);
    const std::optional<QUrl> target = trackId ? appStorePageURL(lookup.settings.pageOrigin, *trackId)
                                               : appStoreSearchURL(lookup.settings.pageOrigin, app.name);
    // Whether a handler took the link is not looked at: a link nothing opens leaves no trace.
    if (target && lookup.urls)
        (void)co_await lookup.urls->open(*target);
}

} // namespace quillmoss
