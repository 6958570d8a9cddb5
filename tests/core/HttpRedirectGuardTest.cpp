/*
 * Checks the judgement of redirects through plain function calls, with URLs and addresses handed
 * in, so no server or name lookup takes part. A target is first judged by what its URL says,
 * against the URL that was requested. A name that this cannot settle is then judged by the
 * addresses found for it. In both steps an empty result lets the redirect through, and an error
 * says why it is refused.
 */
#include "core/HttpRedirectGuard.h"

#include <gtest/gtest.h>

#include <optional>

using quillmoss::HttpError;
using quillmoss::HttpRedirectGuard;

namespace {

// The URL that redirects start from unless a case gives its own. Its host matters: a target on the
// same host is treated differently from one elsewhere.
const QUrl feed(QStringLiteral("https://updates.example.com/app.zip"));

} // namespace

// The addresses that cannot be served on loopback: public ones, which must pass, and the local
// forms the loopback server cannot stand for.
TEST(HttpRedirectGuard, JudgesATargetByItsSchemeAndAddress)
{
    // An empty refusal means that the redirect must pass. The requested URL comes last so that a
    // row can leave it out and start from feed.
    const struct Case {
        const char *target;
        std::optional<HttpError::Kind> refusal;
        QUrl requested = feed;
    } cases[] = {
        {"https://cdn.example.net/app.zip", std::nullopt},
        {"https://8.8.8.8/app.zip", std::nullopt},
        {"https://[2606:4700::1111]/app.zip", std::nullopt},
        {"https://UPDATES.example.com./other.zip", std::nullopt},
        {"http://cdn.example.net/app.zip", HttpError::Kind::InsecureRedirect},
        {"ftp://cdn.example.net/app.zip", HttpError::Kind::RefusedRedirect},
        {"file:///etc/passwd", HttpError::Kind::RefusedRedirect},
        {"data:application/zip,PK", HttpError::Kind::RefusedRedirect},
        {"https://LocalHost./app.zip", HttpError::Kind::RefusedRedirect},
        {"https://updates.localhost/app.zip", HttpError::Kind::RefusedRedirect},
        {"https://172.20.1.1/app.zip", HttpError::Kind::RefusedRedirect},
        {"https://100.64.0.1/app.zip", HttpError::Kind::RefusedRedirect},
        {"https://192.0.2.2/app.zip", HttpError::Kind::RefusedRedirect},
        {"https://255.255.255.255/app.zip", HttpError::Kind::RefusedRedirect},
        {"https://[::]/app.zip", HttpError::Kind::RefusedRedirect},
        {"https://[fec0::1]/app.zip", HttpError::Kind::RefusedRedirect},
        {"https://[ff02::1]/app.zip", HttpError::Kind::RefusedRedirect},
        {"https://[::ffff:10.0.0.1]/app.zip", HttpError::Kind::RefusedRedirect},
        // A server on the local network may send requests on within its own host, and only there.
        {"https://10.0.0.5:8443/app.zip", std::nullopt, QUrl(QStringLiteral("https://10.0.0.5/feed.xml"))},
        {"https://10.0.0.6/app.zip", HttpError::Kind::RefusedRedirect,
         QUrl(QStringLiteral("https://10.0.0.5/feed.xml"))},
        {"http://10.0.0.5/app.zip", HttpError::Kind::InsecureRedirect,
         QUrl(QStringLiteral("http://10.0.0.5/feed.xml"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const QUrl target(QString::fromLatin1(c.target));
        const std::optional<HttpError> refusal = HttpRedirectGuard::refusal(c.requested, target);
        // Stops at a mismatch, because *c.refusal below may be read only when both sides hold a
        // value.
        ASSERT_EQ(refusal.has_value(), c.refusal.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->kind, *c.refusal);
            EXPECT_EQ(refusal->url, target);
            EXPECT_FALSE(refusal->message.isEmpty());
        }
    }
}

TEST(HttpRedirectGuard, ANameIsJudgedByTheAddressesItHas)
{
    const QUrl cdn(QStringLiteral("https://cdn.example.net/app.zip"));
    EXPECT_TRUE(HttpRedirectGuard::needsAddresses(feed, cdn));
    EXPECT_FALSE(HttpRedirectGuard::needsAddresses(feed, QUrl(QStringLiteral("https://updates.example.com/b"))));
    EXPECT_FALSE(HttpRedirectGuard::needsAddresses(feed, QUrl(QStringLiteral("https://8.8.8.8/b"))));

    EXPECT_FALSE(HttpRedirectGuard::refusalOfAddresses(cdn, {QHostAddress(QStringLiteral("93.184.216.34"))}));
    // An empty list of addresses is no ground for refusal.
    EXPECT_FALSE(HttpRedirectGuard::refusalOfAddresses(cdn, {}));
    const auto rebound = HttpRedirectGuard::refusalOfAddresses(
        cdn, {QHostAddress(QStringLiteral("93.184.216.34")), QHostAddress(QStringLiteral("192.168.1.20"))});
    ASSERT_TRUE(rebound);
    EXPECT_EQ(rebound->kind, HttpError::Kind::RefusedRedirect);
}
