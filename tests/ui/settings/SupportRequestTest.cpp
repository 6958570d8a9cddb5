/*
 * Checks the support post beneath the form: the bytes that reach the server, and how a reply, a
 * timeout or an absent address turns into either nothing or an error for the user. The tests route
 * a reply on a loopback HTTPS server and call a helper that blocks until the asynchronous send has
 * settled. An empty optional means the report was sent. The endpoint rule is tested separately,
 * with no server.
 */
#include "FoundationHarness.h"
#include "core/NetworkHttpClient.h"
#include "support/Await.h"
#include "support/LoopbackHttpsServer.h"
#include "ui/settings/SupportFeedback.h"
#include "ui/settings/SupportPost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

using namespace quillmoss;
using test::LoopbackHttpsServer;
using test::LoopbackRequest;
using test::LoopbackResponse;

namespace {

const QString supportPath = QStringLiteral("/api/support");

// A complete report with one attachment. Of the attachment's four values the first three reach the
// body; the final 5 must stay out of it.
SupportFeedback sampleFeedback()
{
    SupportFeedback feedback;
    feedback.name = QStringLiteral("Ada");
    feedback.email = QStringLiteral("ada@example.com");
    feedback.topic = QStringLiteral("Update not working");
    feedback.message = QStringLiteral("The update of Notebook stops halfway.");
    feedback.appVersion = QStringLiteral("1.2");
    feedback.attachments.append(
        {QStringLiteral("shot.png"), QStringLiteral("iVBORw=="), QStringLiteral("image/png"), 5});
    return feedback;
}

class SupportRequest : public ::testing::Test
{
protected:
    // Blocks until the send ends and returns the error, or nothing when the report was accepted.
    // The timeout is a parameter so that a test need not sit through the default one.
    std::optional<SupportClientError> send(SupportFeedback feedback = sampleFeedback(),
                                           std::chrono::milliseconds timeout = SupportPost::defaultTimeout)
    {
        return test::settle(sendSupportFeedback(SupportPost(client, server.url(supportPath), timeout), feedback));
    }

    test::FoundationHarness harness;
    LoopbackHttpsServer server;
    NetworkHttpClient client{{LoopbackHttpsServer::authority()}};
};

TEST_F(SupportRequest, EveryReplyEndsAsSentOrAsTheTextTheUserReads)
{
    const QString fallback = QStringLiteral("Support is temporarily unavailable. Please try again.");
    // Any status from 200 to 299 counts as sent, even with an error in the body. Otherwise the
    // body's "error" is shown word for word, markup included, but only if it is a string: 42,
    // another key or HTML gives the fallback. 300 is already a failure.
    const struct {
        int status;
        QByteArray body;
        std::optional<QString> expected; // none: sent
    } cases[] = {
        {200, "", std::nullopt},
        {204, "", std::nullopt},
        {299, R"({"error":"ignored on success"})", std::nullopt},
        {400, R"({"error":"Nope"})", QStringLiteral("Nope")},
        {400, R"({"error":"<b>Nope</b>"})", QStringLiteral("<b>Nope</b>")},
        {422, R"({"error":42})", fallback},
        {400, R"({"message":"Nope"})", fallback},
        {500, "<html><body>Internal error</body></html>", fallback},
        {300, "", fallback},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // The row is captured by copy because the server keeps the handler beyond this function,
        // where the table is gone. Each pass replaces the previous row's reply.
        server.route("POST", supportPath, [c](const LoopbackRequest &) { return LoopbackResponse(c.status, c.body); });
        const std::optional<SupportClientError> error = send();
        // Has to be an ASSERT: the line reading *c.expected relies on both sides having a value.
        ASSERT_EQ(error.has_value(), c.expected.has_value());
        if (error) {
            EXPECT_EQ(error->text(), *c.expected);
        }
    }
}

TEST_F(SupportRequest, PostsCompactJsonWithOnlyTheTwoHeadersAndNoByteCount)
{
    server.route("POST", supportPath, [](const LoopbackRequest &) { return LoopbackResponse(204); });
    ASSERT_FALSE(send().has_value());
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackRequest request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("Accept"), "application/json");
    EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    // An absent header reads as empty and passes too; the rule is only that the app is not named
    // there.
    EXPECT_FALSE(request.headers.value("User-Agent").contains("Quillmoss"));
    // These two look at the raw bytes, since parsing would hide any layout between the fields.
    EXPECT_FALSE(request.body.contains('\n'));
    EXPECT_FALSE(request.body.contains("byteCount"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // Counts the top-level fields: name, email, topic, message, appVersion, source, website,
    // elapsedMs and attachments. A new field has to raise the number. The sample report sets
    // neither website, elapsedMs nor source, so those values come from the code under test.
    EXPECT_EQ(body.keys().size(), 9);
    EXPECT_EQ(body.value("website"), QString());
    EXPECT_EQ(body.value("elapsedMs"), 2500);
    EXPECT_EQ(body.value("source"), QStringLiteral("macOS app"));
    EXPECT_EQ(body.value("email"), QStringLiteral("ada@example.com"));
    const QJsonObject file = body.value("attachments").toArray().first().toObject();
    // Compared as a whole object, so an extra key in the attachment fails as well.
    EXPECT_EQ(file, (QJsonObject{{"filename", "shot.png"}, {"content", "iVBORw=="}, {"type", "image/png"}}));
}

TEST_F(SupportRequest, NoAnswerInTimeAndNoServerAtAllAreUnavailable)
{
    LoopbackResponse late(200);
    // Ten times the 300 ms the send is given, so the timeout fires long before the reply.
    late.headerDelay = std::chrono::seconds(3);
    server.route("POST", supportPath, [late](const LoopbackRequest &) { return late; });
    const std::optional<SupportClientError> timedOut = send(sampleFeedback(), std::chrono::milliseconds(300));
    ASSERT_TRUE(timedOut.has_value());
    EXPECT_EQ(timedOut->kind, SupportClientError::Kind::unavailable);

    // Taken after the timed-out send, whose own connection would otherwise spoil the comparison.
    // With no address the send must fail without opening one.
    const int connectionsBefore = server.connections();
    const std::optional<SupportClientError> unset =
        test::settle(sendSupportFeedback(SupportPost(client, std::nullopt), sampleFeedback()));
    ASSERT_TRUE(unset.has_value());
    EXPECT_EQ(unset->kind, SupportClientError::Kind::unavailable);
    EXPECT_EQ(server.connections(), connectionsBefore);
}

// A blank host gives no endpoint, the same empty value the test above hands to SupportPost, where
// it ends as unavailable.
TEST(SupportEndpoint, IsTheHostsSupportPathOverHttpsOrNothing)
{
    EXPECT_EQ(SupportPost::endpointFor(QStringLiteral("support.example.com")),
              QUrl(QStringLiteral("https://support.example.com/api/support")));
    EXPECT_EQ(SupportPost::endpointFor(QString()), std::nullopt);
    EXPECT_EQ(SupportPost::endpointFor(QStringLiteral("  ")), std::nullopt);
}

} // namespace
