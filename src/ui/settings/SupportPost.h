#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace quillmoss {

class HttpClient;

// One JSON request to the maker's support server, shared by the problem report and the support
// form. Nothing of the request is logged: it carries the user's address, words and files.
class SupportPost
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout{std::chrono::seconds(25)};

    struct Answer {
        bool sent = false;
        // A refusal's own words, when its body said {"error": text}; none for every other
        // refusal and for no usable answer at all.
        std::optional<QString> serverText;
    };

    // "https://<host>/api/support" for the host the program was built with; none when it was
    // built without one, and then nothing is ever sent.
    static std::optional<QUrl> configuredEndpoint();
    // The address for a host; none for an empty host.
    static std::optional<QUrl> endpointFor(const QString &host);

    // `client` must outlive every post.
    SupportPost(HttpClient &client, std::optional<QUrl> endpoint, std::chrono::milliseconds timeout = defaultTimeout);

    QCoro::Task<Answer> post(QJsonObject body) const;

    // The headers every request carries, and no others of ours.
    static QList<std::pair<QByteArray, QByteArray>> headers();

private:
    HttpClient &m_client;
    std::optional<QUrl> m_endpoint;
    std::chrono::milliseconds m_timeout;
};

} // namespace quillmoss
