/*
 * Checks how a problem report is worded, coded and posted. A scripted random source makes the
 * reference code predictable, so whole messages can be compared with fixed text. The delivery
 * tests send through the real HTTP client to a loopback HTTPS server whose route each test sets
 * before sending, and look at both the result and the request the server received. A sent report
 * gives its reference code; a failed one gives the text to show the user.
 */
#include "ui/menubar/ReportClient.h"
#include "core/NetworkHttpClient.h"
#include "support/Await.h"
#include "support/LoopbackHttpsServer.h"
#include "ui/menubar/RandomSource.h"
#include "ui/settings/GraphemeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <deque>

using namespace quillmoss;
using test::LoopbackHttpsServer;
using test::LoopbackRequest;
using test::LoopbackResponse;

namespace {

const QString supportPath = QStringLiteral("/api/support");
const QString fallback = QStringLiteral("Reports are unavailable right now. Please try again.");

// Answers the numbers it was given, in turn, then starts again.
class ScriptedRandomSource final : public RandomSource
{
public:
    // The script must not be empty, since uniform() divides by its size.
    explicit ScriptedRandomSource(std::vector<std::uint32_t> script)
        : m_script(std::move(script))
    {}
    // Records the bound but does not apply it, so a script has to keep its numbers below the bound
    // the caller will use.
    std::uint32_t uniform(std::uint32_t upperBound) override
    {
        bounds.push_back(upperBound);
        return m_script[m_next++ % m_script.size()];
    }
    std::vector<std::uint32_t> bounds;

private:
    std::vector<std::uint32_t> m_script;
    std::size_t m_next = 0;
};

// "QM-7KQ2ZD" from the 31-character alphabet.
ScriptedRandomSource sevenK()
{
    // The numbers are positions in 2-9 followed by A-Z without I, L and O: 5 is 7, 17 is K, 21 is
    // Q, 0 is 2, 30 is Z and 11 is D.
    return ScriptedRandomSource({5, 17, 21, 0, 30, 11});
}

// Leaves `note` and `lastError` unset, which the message shows as "(no note)" and "none".
AppReport sampleReport()
{
    AppReport report;
    report.kind = QStringLiteral("failed");
    report.bundleID = QStringLiteral("com.example.notebook");
    report.appName = QStringLiteral("Notebook");
    report.installedVersion = QStringLiteral("2.1");
    report.installedBuild = QStringLiteral("2100");
    report.shownLatest = QStringLiteral("2.2");
    report.source = QStringLiteral("Sparkle");
    report.sourceURL = QStringLiteral("https://example.com/appcast.xml");
    report.macOS = QStringLiteral("15.0.0");
    report.architecture = QStringLiteral("Apple silicon");
    report.appVersion = QStringLiteral("1.2");
    report.language = QStringLiteral("en_US");
    report.email = QStringLiteral("ada@example.com");
    return report;
}

// The nine fact lines for sampleReport(). Changing a value there means changing it here as well.
const QString sampleFacts = QStringLiteral("Reference: QM-7KQ2ZD\n"
                                           "Problem: Update failed\n"
                                           "App: Notebook (com.example.notebook)\n"
                                           "Installed: 2.1 (2100)\n"
                                           "Quillmoss showed: 2.2\n"
                                           "Source: Sparkle · https://example.com/appcast.xml\n"
                                           "Last error: none\n"
                                           "Mac: macOS 15.0.0 · Apple silicon\n"
                                           "Quillmoss: 1.2 · en_US");

TEST(ReportMessage, HoldsTheNoteThenEveryFactAndTheSubjectNamesTheApp)
{
    ScriptedRandomSource random = sevenK();
    NetworkHttpClient client;
    // No address is needed, because this test builds texts and never sends.
    const ReportClient reports(SupportPost(client, std::nullopt), random);
    const QString code = reports.referenceCode();
    EXPECT_EQ(code, QStringLiteral("QM-7KQ2ZD"));
    // One draw for each of the six characters, each over the full alphabet of 31.
    EXPECT_EQ(random.bounds, std::vector<std::uint32_t>(6, 31));

    AppReport report = sampleReport();
    EXPECT_EQ(ReportClient::message(report, code), QStringLiteral("(no note)\n\n") + sampleFacts);
    EXPECT_EQ(ReportClient::subject(report, code), QStringLiteral("[QM-7KQ2ZD] Update failed: Notebook"));

    report.note = QStringLiteral("<b> https://x.io HTTP://y");
    report.lastError = QStringLiteral("See <https://example.com/why>");
    // Seven characters after the name turn into one space each in the subject, without being
    // merged: carriage return, line feed, tab, U+0001, U+007F, U+2028 and U+2029. U+0085 stays as
    // it is.
    report.appName = QStringLiteral("Note<book>\r\n\t\x01\x7f\u2028\u2029\u0085 X");
    const QString message = ReportClient::message(report, code);
    EXPECT_TRUE(message.startsWith(QStringLiteral("‹b› x.io y\n\nReference: ")));
    EXPECT_TRUE(message.contains(QStringLiteral("\nLast error: See ‹example.com/why›\n")));
    EXPECT_TRUE(message.contains(QStringLiteral("\nApp: Note‹book›")));
    // Only control characters become spaces in the subject; nothing else of the name changes.
    EXPECT_EQ(ReportClient::subject(report, code),
              QStringLiteral("[QM-7KQ2ZD] Update failed: Note<book>") + QString(7, u' ') + QStringLiteral("\u0085 X"));
}

TEST(ReportMessage, ALongNoteIsShortenedSoTheFactsArriveWhole)
{
    ScriptedRandomSource random = sevenK();
    AppReport report = sampleReport();
    // Five thousand characters, each of two code points.
    QString note;
    // Each pair is one grapheme but two UTF-16 units, so a limit counted in units would cut the
    // note at about half the expected length.
    for (int i = 0; i < 5000; ++i)
        note += QStringLiteral("e\u0301");
    report.note = note;
    const QString message = ReportClient::message(report, QStringLiteral("QM-7KQ2ZD"));
    // Exactly the limit, not merely below it: the note loses no more than it must.
    EXPECT_EQ(GraphemeText::count(message), ReportClient::maxMessageGraphemes);
    EXPECT_TRUE(message.endsWith(QStringLiteral("\n\n") + sampleFacts));
    // One line of note, one empty line and the nine facts.
    EXPECT_EQ(message.split(u'\n').size(), 2 + 9);

    // Facts alone past the limit are the only thing ever cut.
    report.note = QStringLiteral("short");
    // The last error alone makes the facts too long. The note is then dropped altogether, so the
    // message starts with the reference, and the end of the facts is cut.
    report.lastError = QString(4100, u'x');
    const QString cut = ReportClient::message(report, QStringLiteral("QM-7KQ2ZD"));
    EXPECT_EQ(GraphemeText::count(cut), ReportClient::maxMessageGraphemes);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Reference: QM-7KQ2ZD")));
}

TEST(ReportCodes, DrawnCodesUseTheUnambiguousAlphabetAndDiffer)
{
    // Declared before `reports`, which draws from it, so that it lives longer.
    const auto random = RandomSource::system();
    NetworkHttpClient client;
    const ReportClient reports(SupportPost(client, std::nullopt), *random);
    // Leaves out 0, 1, I, L and O, which are easily mistaken for one another.
    const QRegularExpression shape(QStringLiteral("^QM-[2-9A-HJKMNP-Z]{6}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString code = reports.referenceCode();
        EXPECT_TRUE(shape.match(code).hasMatch()) << code.toStdString();
        seen.insert(code);
    }
    // With 31^6, about 888 million codes, 200 draws give 19,900 pairs and a chance of roughly 1 in
    // 45,000 of any repeat. The bound tolerates a few, yet fails a source that keeps repeating
    // itself.
    EXPECT_GT(seen.size(), 195);
}

class ReportDelivery : public ::testing::Test
{
protected:
    // Builds a new ReportClient for each call, so a test can choose its timeout, and waits until
    // the reply or failure is there.
    Result<QString, QString> send(std::chrono::milliseconds timeout = SupportPost::defaultTimeout)
    {
        const ReportClient reports(SupportPost(client, server.url(supportPath), timeout), random);
        return test::settle(reports.send(sampleReport()));
    }

    LoopbackHttpsServer server;
    NetworkHttpClient client{{LoopbackHttpsServer::authority()}};
    // A code takes six draws and the script has six numbers, so each send starts the script afresh
    // and gets QM-7KQ2ZD again.
    ScriptedRandomSource random = sevenK();
};

TEST_F(ReportDelivery, EveryReplyGivesTheCodeOrTheTextToShow)
{
    // Any status from 200 to 299 counts as sent, whatever the body holds: 299 comes with text that
    // is not JSON. Otherwise the server's `error` is shown if it is a string; a null, an HTML page
    // or an empty body gives the fallback. The 300 marks the upper edge of success.
    const struct {
        int status;
        QByteArray body;
        std::optional<QString> error; // none: sent
    } cases[] = {
        {204, "", std::nullopt},
        {299, "not json", std::nullopt},
        {400, R"({"error":"Nope"})", QStringLiteral("Nope")},
        {400, R"({"error":null})", fallback},
        {500, "<html><body>Internal error</body></html>", fallback},
        {300, "", fallback},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // Captures the case by value, because the server keeps the handler beyond this turn of the
        // loop.
        server.route("POST", supportPath, [c](const LoopbackRequest &) { return LoopbackResponse(c.status, c.body); });
        const Result<QString, QString> outcome = send();
        // Stops the test on a mismatch, since the branches below read the value or the error that
        // the outcome must then hold.
        ASSERT_EQ(outcome.isOk(), !c.error.has_value());
        if (outcome) {
            EXPECT_EQ(outcome.value(), QStringLiteral("QM-7KQ2ZD"));
        } else {
            EXPECT_EQ(outcome.error(), *c.error);
        }
    }
}

TEST_F(ReportDelivery, PostsTheNineFieldsWithTheTwoHeadersOnly)
{
    server.route("POST", supportPath, [](const LoopbackRequest &) { return LoopbackResponse(204); });
    ASSERT_TRUE(send().isOk());
    // Exactly one request: a successful report is not posted twice.
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackRequest request = server.requests().first();
    EXPECT_EQ(request.headers.value("Accept"), "application/json");
    EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    // The request must not name the app in its user agent.
    EXPECT_FALSE(request.headers.value("User-Agent").contains("Quillmoss"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonObject expected{
        {"name", ""},
        {"email", "ada@example.com"},
        {"topic", "[QM-7KQ2ZD] Update failed: Notebook"},
        {"message", QStringLiteral("(no note)\n\n") + sampleFacts},
        {"appVersion", "1.2"},
        {"attachments", QJsonArray()},
        {"website", ""},
        {"elapsedMs", 2500},
        {"source", "macOS app · problem report"},
    };
    // Compares whole objects, so an added or missing field fails too. `name` and `website` are
    // sent empty rather than left out, and `elapsedMs` is a fixed number, not a measurement.
    EXPECT_EQ(body, expected);
}

TEST_F(ReportDelivery, NoAnswerInTimeOrNoServerGivesTheFallback)
{
    LoopbackResponse late(204);
    // Ten times the 300 ms the client is given, so the timeout comes first even on a slow machine.
    late.headerDelay = std::chrono::seconds(3);
    server.route("POST", supportPath, [late](const LoopbackRequest &) { return late; });
    const Result<QString, QString> timedOut = send(std::chrono::milliseconds(300));
    ASSERT_FALSE(timedOut.isOk());
    EXPECT_EQ(timedOut.error(), fallback);

    // Taken after the timed-out send, so that an unchanged count shows the client without an
    // address opened no connection at all.
    const int before = server.connections();
    const ReportClient unset(SupportPost(client, std::nullopt), random);
    const Result<QString, QString> nothing = test::settle(unset.send(sampleReport()));
    ASSERT_FALSE(nothing.isOk());
    EXPECT_EQ(nothing.error(), fallback);
    EXPECT_EQ(server.connections(), before);
}

} // namespace
