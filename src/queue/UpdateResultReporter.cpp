#include "queue/UpdateResultReporter.h"

#include "core/HttpClient.h"
#include "core/TaskHandle.h"
#include "model/ModelUtilities.h"
#include "queue/UpdateResultEvent.h"

#include <QJsonDocument>

#include <utility>

namespace quillmoss {

namespace {

// The service's answer is never read; this only keeps a wrong server from filling the memory.
constexpr qint64 maxAnswerBytes = 64 * 1024;

} // namespace

UpdateResultReporter::UpdateResultReporter(HttpClient &client, QUrl endpoint, QString apiKey)
    : m_client(client)
    , m_endpoint(std::move(endpoint))
    , m_apiKey(std::move(apiKey))
{}

bool UpdateResultReporter::isEnabled() const
{
    return !m_apiKey.isEmpty() && m_endpoint.isValid() && m_endpoint.scheme() == u"https"
           && !m_endpoint.host().isEmpty();
}

void UpdateResultReporter::sendUpdateResult(const HistoryEntry &entry, std::optional<QString> reason,
                                            std::optional<QString> detail) const
{
    if (!isEnabled() || skipsUpdateResult(entry, reason))
        return;
    postAnalyticsEvent(updateResultEvent(entry, m_apiKey, appVersionString(), reason, detail));
}

void UpdateResultReporter::sendDeferredResult(const QString &bundleID, const QString &source) const
{
    if (!isEnabled())
        return;
    postAnalyticsEvent(deferredResultEvent(bundleID, source, m_apiKey, appVersionString()));
}

void UpdateResultReporter::postAnalyticsEvent(const QJsonObject &event) const
{
    if (!isEnabled())
        return;
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = m_endpoint;
    request.contentType = QByteArrayLiteral("application/json");
    request.body = QJsonDocument(event).toJson(QJsonDocument::Compact);
    request.idleTimeout = idleTimeout;
    request.totalTimeout = totalTimeout;
    request.maxBodyBytes = maxAnswerBytes;
    // A redirect could carry the key to another host; the event is simply lost instead.
    request.maxRedirects = 0;
    TaskHandle::start([client = &m_client, request = std::move(request)](CancelToken) -> QCoro::Task<void> {
        co_await client->fetch(request);
    });
}

} // namespace quillmoss
