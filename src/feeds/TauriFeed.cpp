#include "feeds/TauriFeed.h"

#include "core/Log.h"
#include "core/TextCase.h"
#include "core/Url.h"
#include "feeds/FeedSession.h"
#include "feeds/FeedsLog.h"
#include "platform/MinisignVerifier.h"

#include <chrono>

namespace quillmoss::TauriFeed {

namespace {

// The version every template is tried with before any request is made.
constexpr QStringView probeVersion = u"1.0.0";

HttpRequest endpointRequest(const QUrl &url, const CancelToken &cancel)
{
    HttpRequest request;
    request.url = url;
    request.userAgent = QStringLiteral("Quillmoss");
    request.headers.set("Accept", "application/json");
    request.idleTimeout = std::chrono::seconds(20);
    // Endpoints are asked as every other feed: no longer in all than the feed session allows.
    request.totalTimeout = FeedSession::totalTimeout;
    request.cancel = cancel;
    // A body of exactly the cap is still read.
    request.maxBodyBytes = maxBodyBytes;
    return request;
}

} // namespace

bool Configuration::isUsable() const
{
    if (!MinisignVerifier::isValidPublicKey(publicKey) || endpoints.isEmpty())
        return false;
    for (const QString &endpoint : endpoints) {
        if (!endpointURL(endpoint, probeVersion, true))
            return false;
    }
    return true;
}

Configuration decodeConfiguration(JsonDecoder &in)
{
    Configuration c;
    c.endpoints = in.array(u"endpoints", jsonRead::text);
    c.publicKey = in.text(u"publicKey");
    c.prerelease = in.optionalBoolean(u"prerelease");
    c.requireSignedVersion = in.optionalBoolean(u"requireSignedVersion");
    return c;
}

void encodeConfiguration(JsonEncoder &out, const Configuration &c)
{
    out.array(u"endpoints", c.endpoints, jsonWrite::text);
    out.text(u"publicKey", c.publicKey);
    out.boolean(u"prerelease", c.prerelease);
    out.boolean(u"requireSignedVersion", c.requireSignedVersion);
}

bool isAcceptableURL(const QUrl &url)
{
    return isDownloadURL(url) && !url.hasFragment();
}

std::optional<QUrl> endpointURL(QStringView endpointTemplate, QStringView version, bool appleSilicon)
{
    // Only the unreserved characters stay as they are: a blank or "+" in a version must not
    // reach the server as a separator.
    const QString encodedVersion = QString::fromLatin1(QUrl::toPercentEncoding(version.toString()));
    QString address = endpointTemplate.toString();
    address.replace(QStringLiteral("{{target}}"), QStringLiteral("darwin"));
    address.replace(QStringLiteral("{{arch}}"), appleSilicon ? QStringLiteral("aarch64") : QStringLiteral("x86_64"));
    address.replace(QStringLiteral("{{current_version}}"), encodedVersion);
    if (address.contains(u"{{") || address.contains(u"}}"))
        return std::nullopt;
    const std::optional<QUrl> url = parseUrl(address);
    if (!url || !isAcceptableURL(*url))
        return std::nullopt;
    return url;
}

QCoro::Task<Answer> fetch(Configuration configuration, QString installedVersion, bool appleSilicon, HttpClient &client,
                          PrereleaseNameTest isPrereleaseName, CancelToken cancel)
{
    if (!configuration.isUsable())
        co_return Unavailable{};
    co_return co_await askEndpoints(configuration.endpoints, installedVersion, appleSilicon,
                                    configuration.prerelease.value_or(false), client, isPrereleaseName, cancel);
}

QCoro::Task<Answer> askEndpoints(QStringList endpoints, QString installedVersion, bool appleSilicon,
                                 bool configurationPrerelease, HttpClient &client, PrereleaseNameTest isPrereleaseName,
                                 CancelToken cancel)
{
    for (const QString &endpoint : endpoints) {
        if (cancel.stop_requested())
            co_return Unavailable{};
        const std::optional<QUrl> url = endpointURL(endpoint, installedVersion, appleSilicon);
        if (!url) {
            qCWarning(lcFeeds).noquote() << "passed over a Tauri endpoint that makes no acceptable URL";
            continue;
        }
        HttpRequest request = endpointRequest(*url, cancel);
        const ParseLimit limit = ParseLimit::forRequest(request);
        const Result<HttpResponse, HttpError> response = co_await client.fetch(std::move(request));
        if (!response) {
            qCWarning(lcFeeds).noquote() << "could not ask" << loggedUrl(*url) << ":" << response.error().message;
            // An endpoint that answers 2xx with an oversized body has answered; the others
            // that fail to answer pass to the next one.
            if (response.error().kind == HttpError::Kind::BodyTooLarge)
                co_return Unavailable{};
            continue;
        }
        if (!isAcceptableURL(response->finalUrl)) {
            qCWarning(lcFeeds).noquote() << loggedUrl(*url) << "ended at an address that is not plain https";
            continue;
        }
        if (response->status == 204)
            co_return Current{};
        if (response->status < 200 || response->status > 299) {
            qCWarning(lcFeeds).noquote() << loggedUrl(*url) << "answered with status" << response->status;
            continue;
        }
        if (std::optional<Release> offered =
                release(response->body, appleSilicon, configurationPrerelease, isPrereleaseName, limit))
            co_return *offered;
        // A cancelled check says nothing of the endpoint.
        if (!limit.isCancelled()) {
            const char *why =
                limit.reached() ? "was not read within its time" : "answered with no usable signed release";
            qCWarning(lcFeeds).noquote() << loggedUrl(*url) << why;
        }
        co_return Unavailable{};
    }
    co_return Unavailable{};
}

} // namespace quillmoss::TauriFeed
