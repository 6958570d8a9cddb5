#include "catalogs/MASCatalog.h"

#include "catalogs/CatalogsLog.h"
#include "core/Async.h"
#include "core/HttpClient.h"
#include "core/HttpRequest.h"
#include "core/HttpResponse.h"
#include "core/Log.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextCase.h"
#include "feeds/FeedSession.h"

#include <QLocale>

#include <utility>
#include <vector>

namespace quillmoss::MASCatalog {

namespace {

QString countryCode(const Settings &settings)
{
    return settings.region.value_or(QStringLiteral("US"));
}

// The store's services answer whoever asks; they are sent no User-Agent of ours.
HttpRequest storeRequest(const FeedSession &session, const QUrl &url, const CancelToken &cancel)
{
    HttpRequest request = session.get(url);
    request.userAgent.clear();
    request.idleTimeout = requestTimeout;
    request.cancel = cancel;
    return request;
}

// Everything but the unreserved characters is escaped: a "+" left bare would reach the service
// as a space, an "&" would end the value.
QString queryItem(const char *name, const QString &value)
{
    return QStringLiteral("%1=%2").arg(QLatin1StringView(name), QString::fromLatin1(QUrl::toPercentEncoding(value)));
}

std::optional<QUrl> lookupURL(const Settings &settings, const QString &bundleID, const std::optional<QString> &entity)
{
    QStringList items{queryItem("bundleId", bundleID), queryItem("country", countryCode(settings))};
    if (entity)
        items.append(queryItem("entity", *entity));
    QUrl url = settings.lookupURL;
    url.setQuery(items.join(u'&'), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> pageURL(const Settings &settings, qint64 trackID)
{
    QUrl url = settings.pageOrigin;
    url.setPath(QStringLiteral("/%1/app/id%2").arg(asciiLowercased(countryCode(settings)), QString::number(trackID)),
                QUrl::StrictMode);
    url.setQuery(QStringLiteral("platform=mac"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool supportsMac(const Outcome &outcome)
{
    const Entry *found = std::get_if<Entry>(&outcome);
    return found && found->supportsMac;
}

} // namespace

Settings defaultSettings()
{
    Settings settings;
    settings.lookupURL = QUrl(QStringLiteral("https://itunes.apple.com/lookup"));
    settings.pageOrigin = QUrl(QStringLiteral("https://apps.apple.com"));
    const QLocale locale;
    if (locale.territory() != QLocale::AnyTerritory)
        settings.region = QLocale::territoryToCode(locale.territory());
    return settings;
}

QCoro::Task<Outcome> lookup(QString bundleID, const FeedSession &session, Settings settings,
                            std::optional<QString> entity, CancelToken cancel)
{
    const std::optional<QUrl> url = lookupURL(settings, bundleID, entity);
    if (!url)
        co_return Failed{};
    HttpRequest request = storeRequest(session, *url, cancel);
    const ParseLimit limit = ParseLimit::forRequest(request);
    // The status is not looked at: an error page is not the service's JSON and reads as failed.
    auto answer = co_await session.client().fetch(std::move(request));
    if (!answer)
        co_return Failed{};
    auto read = [body = std::move(answer->body), bundleID, limit] { return readLookup(body, bundleID, limit); };
    co_return co_await runOffMain(std::move(read));
}

QCoro::Task<Outcome> entry(QString bundleID, const FeedSession &session, Settings settings, CancelToken cancel)
{
    Outcome macListing = co_await lookup(bundleID, session, settings, QStringLiteral("macSoftware"), cancel);
    if (supportsMac(macListing) || cancel.stop_requested())
        co_return macListing;
    co_return co_await lookup(std::move(bundleID), session, std::move(settings), std::nullopt, std::move(cancel));
}

QCoro::Task<Lookups> lookupAll(QStringList bundleIDs, const FeedSession &session, Settings settings, CancelToken cancel)
{
    Lookups lookups;
    if (bundleIDs.isEmpty())
        co_return lookups;
    // Each answer is filed as it arrives, so a repeated identifier keeps its last finisher.
    auto file = [&lookups, &session, settings, cancel](QString bundleID) -> QCoro::Task<void> {
        Outcome outcome = co_await entry(bundleID, session, settings, cancel);
        if (Entry *found = std::get_if<Entry>(&outcome))
            lookups.entries.insert(bundleID, std::move(*found));
        else if (std::holds_alternative<Failed>(outcome))
            lookups.failed.insert(bundleID);
    };
    co_await boundedForEach(std::vector<QString>(bundleIDs.cbegin(), bundleIDs.cend()), lookupWidth, std::move(file));
    co_return lookups;
}

QCoro::Task<std::optional<QString>> pageVersion(qint64 trackID, const FeedSession &session, Settings settings,
                                                CancelToken cancel)
{
    const std::optional<QUrl> url = pageURL(settings, trackID);
    if (!url)
        co_return std::nullopt;
    HttpRequest request = storeRequest(session, *url, cancel);
    const ParseLimit limit = ParseLimit::forRequest(request);
    auto answer = co_await session.client().fetch(std::move(request));
    if (!isSuccessfulAnswer(answer, *url, lcCatalogs))
        co_return std::nullopt;
    auto read = [page = std::move(answer->body), limit] { return readPageVersion(page, limit); };
    std::optional<QString> version = co_await runOffMain(std::move(read));
    // A page left unread because the check was cancelled says nothing of the store.
    if (!version && !cancel.stop_requested())
        qCWarning(lcCatalogs).noquote() << loggedUrl(*url) << "shows no version";
    co_return version;
}

} // namespace quillmoss::MASCatalog
