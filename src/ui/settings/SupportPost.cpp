/*
 * Builds the support server's address from a host name and sends one JSON body to it. The result
 * is cut down to three cases: sent, refused with words, or neither. post() never reports why a
 * request got no answer; the caller sees an empty Answer and the log gets a line without any of
 * the content.
 */
#include "SupportPost.h"

#include "core/HttpClient.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>

namespace quillmoss {

namespace {

Q_LOGGING_CATEGORY(lcSupport, "quillmoss.support")

#ifndef QUILLMOSS_SUPPORT_HOST
#define QUILLMOSS_SUPPORT_HOST ""
#endif

// A refusal's body says why only as a JSON object with a text "error"; anything else (HTML, an
// empty body, a number) says nothing the user could read.
std::optional<QString> refusalText(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // A missing key gives an undefined value, which fails the string test just as a number or null
    // does.
    const QJsonValue text = document.object().value(QLatin1String("error"));
    if (!text.isString())
        return std::nullopt;
    return text.toString();
}

} // namespace

std::optional<QUrl> SupportPost::configuredEndpoint()
{
    // The host is a build-time constant, so the address is worked out on the first call and kept.
    static const std::optional<QUrl> endpoint = endpointFor(QStringLiteral(QUILLMOSS_SUPPORT_HOST));
    return endpoint;
}

std::optional<QUrl> SupportPost::endpointFor(const QString &host)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Strict mode turns down malformed text instead of repairing it. The host is tested as well,
    // because a text starting with a slash would leave that part of the address empty.
    QUrl url(QLatin1String("https://") + trimmed + QLatin1String("/api/support"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

SupportPost::SupportPost(HttpClient &client, std::optional<QUrl> endpoint, std::chrono::milliseconds timeout)
    : m_client(client)
    , m_endpoint(std::move(endpoint))
    , m_timeout(timeout)
{}

QList<std::pair<QByteArray, QByteArray>> SupportPost::headers()
{
    return {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
            {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
}

QCoro::Task<SupportPost::Answer> SupportPost::post(QJsonObject body) const
{
    if (!m_endpoint) {
        qCInfo(lcSupport) << "No support server configured; nothing sent";
        // Neither sent nor any words, the same answer as for a failed request, so callers need no
        // case of their own for a build without a server.
        co_return Answer{};
    }
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = *m_endpoint;
    // No User-Agent of ours: the server learns the version from the body alone.
    request.userAgent.clear();
    for (const auto &[name, value] : headers())
        request.headers.set(name, value);
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Both limits carry the same value, 25 seconds unless the constructor was given another.
    request.totalTimeout = m_timeout;
    request.idleTimeout = m_timeout;
    // The reply of a refusal is one short JSON object.
    request.maxBodyBytes = 64 * 1024;
    const auto outcome = co_await m_client.fetch(std::move(request));
    if (!outcome) {
        qCInfo(lcSupport) << "Support request got no answer";
        co_return Answer{};
    }
    const int status = outcome.value().status;
    qCInfo(lcSupport) << "Support request answered with status" << status;
    // Any 2xx counts as taken and its body is not read. Everything else is a refusal: a 422 with
    // {"error": "Too long"} hands on "Too long", a 502 with an HTML page hands on nothing.
    if (status >= 200 && status <= 299)
        co_return Answer{true, std::nullopt};
    co_return Answer{false, refusalText(outcome.value().body)};
}

} // namespace quillmoss
