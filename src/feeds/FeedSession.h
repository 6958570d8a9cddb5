#pragma once

#include "core/HttpRequest.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <mutex>

namespace quillmoss {

class HttpClient;
class SystemFacts;

// What every feed and catalogue request shares: the one HTTP client (which caches nothing
// and keeps no cookies) and the processor kind of this Mac, asked once. Built once on the
// main thread and passed to the readers; it must outlive every request sent through it.
class FeedSession : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds idleTimeout{20};
    static constexpr std::chrono::seconds totalTimeout{60};

    FeedSession(HttpClient &client, const SystemFacts &facts);
    FeedSession(const FeedSession &) = delete;
    FeedSession &operator=(const FeedSession &) = delete;

    HttpClient &client() const { return m_client; }

    // A GET of `url` with the session's limits: 20 s without a byte moving, 60 s in all. The
    // caller adds its own identity and caps.
    HttpRequest get(const QUrl &url) const;

    // Asked of the platform on first use and kept: the answer cannot change while we run.
    bool isAppleSilicon() const;

private:
    HttpClient &m_client;
    const SystemFacts &m_facts;
    mutable std::once_flag m_appleSiliconOnce;
    mutable bool m_isAppleSilicon = false;
};

} // namespace quillmoss
