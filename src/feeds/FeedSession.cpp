#include "feeds/FeedSession.h"

#include "core/HttpClient.h"
#include "platform/SystemFacts.h"

namespace quillmoss {

FeedSession::FeedSession(HttpClient &client, const SystemFacts &facts)
    : m_client(client)
    , m_facts(facts)
{}

HttpRequest FeedSession::get(const QUrl &url) const
{
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = url;
    request.idleTimeout = idleTimeout;
    request.totalTimeout = totalTimeout;
    return request;
}

bool FeedSession::isAppleSilicon() const
{
    std::call_once(m_appleSiliconOnce, [this] { m_isAppleSilicon = m_facts.isAppleSilicon(); });
    return m_isAppleSilicon;
}

} // namespace quillmoss
