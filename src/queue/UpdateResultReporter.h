#pragma once

#include "history/HistoryEntry.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace quillmoss {

class HttpClient;

// Sends the opt-in result report: one small event per recorded app update and per update left
// to another store, posted once in the background with its answer and every error dropped.
// Whether the user agreed to share is the callers' question, and so is leaving out failures
// already reported. Main thread; the client must outlive every post.
class UpdateResultReporter
{
public:
    static constexpr std::chrono::seconds idleTimeout{15};
    static constexpr std::chrono::seconds totalTimeout{60};

    // The analytics service's capture address and the project's key. Without either, or with an
    // address that is not https (the key would travel in the clear), nothing is ever sent.
    UpdateResultReporter(HttpClient &client, QUrl endpoint, QString apiKey);

    bool isEnabled() const;

    void sendUpdateResult(const HistoryEntry &entry, std::optional<QString> reason,
                          std::optional<QString> detail) const;
    void sendDeferredResult(const QString &bundleID, const QString &source) const;
    // Posts the event as compact JSON and forgets it: no retry, nothing kept for later.
    void postAnalyticsEvent(const QJsonObject &event) const;

private:
    HttpClient &m_client;
    QUrl m_endpoint;
    QString m_apiKey;
};

} // namespace quillmoss
