/*
 * Checks which update results are reported as events, and exactly what each event contains. A
 * reporter posts through a counting client laid over the real network client to a loopback HTTPS
 * server, and the tests read the requests that server recorded. Since posts are answered later,
 * tests first wait for the expected number to arrive, then for all answers, and only then compare.
 * To prove that something was not sent, they report it before a result that is sent and require
 * the total to match.
 */
#include "queue/UpdateResultReporter.h"
#include "core/NetworkHttpClient.h"
#include "history/HistoryEntry.h"
#include "model/ModelUtilities.h"
#include "queue/UpdateResultEvent.h"
#include "support/CountingHttpClient.h"
#include "support/Eventually.h"
#include "support/LoopbackHttpsServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace quillmoss {
namespace {

using namespace Qt::StringLiterals;
using test::LoopbackHttpsServer;
using test::LoopbackRequest;
using test::LoopbackResponse;

// Shared by the server's route and the reporter's endpoint, which have to agree.
const QString capturePath = QStringLiteral("/i/v0/e/");
const QString projectKey = QStringLiteral("phc_TestKey0123456789abcdefghijklmnopqrstuvwxyzAB");

// The ID also serves as the name, and tests use it later to find the event belonging to an entry.
// Versions and source are the same for all entries, so only the outcome, the kind and the
// verification vary.
HistoryEntry entryFor(const QString &id, HistoryEntry::Outcome::Value outcome,
                      HistoryEntry::Kind kind = HistoryEntry::Kind::app)
{
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.kind = kind;
    entry.itemID = id;
    entry.name = id;
    entry.from = QStringLiteral("1.0");
    entry.to = QStringLiteral("2.0");
    entry.source = QStringLiteral("Sparkle");
    entry.outcome.value = std::move(outcome);
    return entry;
}

HistoryEntry failedEntry(const QString &id)
{
    return entryFor(id, HistoryEntry::Outcome::Failed{QStringLiteral("It failed.")});
}

HistoryEntry updatedEntry(const QString &id, std::optional<UpdateVerification> verification = std::nullopt)
{
    HistoryEntry entry = entryFor(id, HistoryEntry::Outcome::Updated{});
    entry.verification = std::move(verification);
    return entry;
}

// Leaves sameDeveloper and gatekeeperAccepted without an answer; the unanswered case below depends
// on that.
UpdateVerification passingVerification()
{
    UpdateVerification verification;
    verification.signatureValid = true;
    verification.sameBundleID = true;
    return verification;
}

// A reporter pointed at a loopback capture service, and what that service received.
class UpdateResultReport : public ::testing::Test
{
protected:
    UpdateResultReport()
    {
        server.route("POST", capturePath,
                     [](const LoopbackRequest &) { return LoopbackResponse(200, "{\"status\":1}"); });
    }

    // No post outlives the client it counts on.
    ~UpdateResultReport() override { EXPECT_TRUE(allPostsAnswered()); }

    ::testing::AssertionResult allPostsAnswered()
    {
        // Also true when no post has begun, so a test that expects events must wait for their
        // arrival first.
        return test::eventually([this] { return client.ended() == client.begun().size(); });
    }

    // Takes the key as a parameter, but always uses the HTTPS route set up in the constructor.
    UpdateResultReporter reporter(const QString &key = projectKey)
    {
        return UpdateResultReporter(client, server.url(capturePath), key);
    }

    // A body that is not a JSON object gives an empty object, so the comparisons fail rather than
    // crash.
    static QJsonObject event(const LoopbackRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

    // The events' properties by bundle id, once `count` have arrived. A report posts as it is
    // made, so once every post made has its answer, any event that should not have been sent
    // has arrived too.
    QMap<QString, QJsonObject> receivedProperties(qsizetype count)
    {
        EXPECT_TRUE(test::countReaches([&] { return qint64(server.requests().size()); }, count));
        EXPECT_TRUE(allPostsAnswered());
        QMap<QString, QJsonObject> byID;
        for (const LoopbackRequest &request : server.requests()) {
            const QJsonObject properties = event(request).value(QStringLiteral("properties")).toObject();
            // Events with the same bundle ID overwrite each other here, so tests need distinct IDs
            // to see each one.
            byID.insert(properties.value(QStringLiteral("bundle_id")).toString(), properties);
        }
        // Counts requests, not map entries, so a duplicate event is caught even though the map
        // would hide it.
        EXPECT_EQ(server.requests().size(), count);
        return byID;
    }

    LoopbackHttpsServer server;
    NetworkHttpClient network{{LoopbackHttpsServer::authority()}};
    // Members are destroyed in reverse order, so this wrapper goes before the network client it
    // was built on, and the server goes last.
    test::CountingHttpClient client{network};
};

TEST_F(UpdateResultReport, PostsOneCompactJsonEventWithAFreshAnonymousId)
{
    const UpdateResultReporter report = reporter();
    report.sendUpdateResult(updatedEntry(QStringLiteral("com.example.a")), std::nullopt, std::nullopt);
    report.sendUpdateResult(updatedEntry(QStringLiteral("com.example.b")), std::nullopt, std::nullopt);
    ASSERT_TRUE(test::countReaches([&] { return qint64(server.requests().size()); }, 2));

    QSet<QString> ids;
    for (const LoopbackRequest &request : server.requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, capturePath);
        EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
        const QJsonObject sent = event(request);
        // Writing the parsed object out again must give the same bytes, which rules out
        // indentation and extra white space.
        EXPECT_EQ(request.body, QJsonDocument(sent).toJson(QJsonDocument::Compact));
        EXPECT_EQ(sent.keys(), (QStringList{u"api_key"_s, u"distinct_id"_s, u"event"_s, u"properties"_s}));
        EXPECT_EQ(sent.value(u"api_key"_s).toString(), projectKey);
        EXPECT_EQ(sent.value(u"event"_s).toString(), u"update_result"_s);
        const QString id = sent.value(u"distinct_id"_s).toString();
        // QUuid's default text is lower case within braces; the anchored pattern accepts neither.
        static const QRegularExpression upperUuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
        EXPECT_TRUE(upperUuid.match(id).hasMatch()) << id.toStdString();
        ids.insert(id);

        // Nothing about the user, the Mac or the update's texts, and no verification to tell.
        const QJsonObject properties = sent.value(u"properties"_s).toObject();
        // The whole object is compared, so one additional property would fail the test. The bundle
        // ID is copied from the event itself because the two posts may arrive in either order; the
        // other values are the same for both.
        EXPECT_EQ(properties, (QJsonObject{{u"bundle_id"_s, properties.value(u"bundle_id"_s)},
                                           {u"source"_s, u"Sparkle"_s},
                                           {u"outcome"_s, u"updated"_s},
                                           {u"quillmoss_version"_s, appVersionString()},
                                           {u"$process_person_profile"_s, false},
                                           {u"$geoip_disable"_s, true}}));
    }
    // Two events from one reporter carry two IDs, so the ID is made per event and cannot link
    // them.
    EXPECT_EQ(ids.size(), 2);
}

TEST_F(UpdateResultReport, ResultsThatSayNothingAboutTheUpdateSendNothing)
{
    const UpdateResultReporter report = reporter();
    // These reasons describe the user's circumstances, not the release. The password case also
    // carries a detail, which does not get it sent.
    report.sendUpdateResult(failedEntry(u"com.example.offline"_s), u"offline"_s, std::nullopt);
    report.sendUpdateResult(failedEntry(u"com.example.password"_s), u"password"_s, u"needs_admin"_s);
    // These entries succeeded, so it is their kind alone that keeps them back.
    for (const HistoryEntry::Kind kind : {HistoryEntry::Kind::tool, HistoryEntry::Kind::data, HistoryEntry::Kind::move})
        report.sendUpdateResult(entryFor(u"not-an-app"_s, HistoryEntry::Outcome::Updated{}, kind), std::nullopt,
                                std::nullopt);
    // Five results came before this one. If any of them had been posted, the count of one below
    // would not hold.
    report.sendUpdateResult(failedEntry(u"com.example.sent"_s), u"download"_s, std::nullopt);

    const QMap<QString, QJsonObject> received = receivedProperties(1);
    EXPECT_EQ(received.keys(), QStringList{u"com.example.sent"_s});
}

TEST_F(UpdateResultReport, FailureCodesGoOutOnlyFromTheirFixedLists)
{
    // The first two optionals are what the caller passes, the last two what may appear in the
    // event. Reason and detail are judged separately: an unknown detail leaves a known reason in
    // place, and the other way round. Free text such as a system error message is dropped, but the
    // event itself still goes out.
    const struct Case {
        QString id;
        HistoryEntry entry;
        std::optional<QString> reason;
        std::optional<QString> detail;
        std::optional<QString> sentReason;
        std::optional<QString> sentDetail;
    } cases[] = {
        {u"owner"_s, failedEntry(u"owner"_s), u"other_owner"_s, std::nullopt, u"other_owner"_s, std::nullopt},
        {u"both"_s, failedEntry(u"both"_s), u"version_mismatch"_s, u"landed_older"_s, u"version_mismatch"_s,
         u"landed_older"_s},
        {u"unknown-detail"_s, failedEntry(u"unknown-detail"_s), u"install"_s, u"Operation not permitted"_s,
         u"install"_s, std::nullopt},
        {u"unknown-reason"_s, failedEntry(u"unknown-reason"_s), u"disk on fire"_s, u"checksum"_s, std::nullopt,
         u"checksum"_s},
        // Codes belong to failures only.
        {u"updated"_s, updatedEntry(u"updated"_s), u"download"_s, u"other"_s, std::nullopt, std::nullopt},
    };
    const UpdateResultReporter report = reporter();
    for (const Case &c : cases)
        report.sendUpdateResult(c.entry, c.reason, c.detail);

    const QMap<QString, QJsonObject> received = receivedProperties(std::size(cases));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QJsonObject properties = received.value(c.id);
        // A missing property reads as an empty string, so the value alone could not tell an absent
        // code from an empty one.
        EXPECT_EQ(properties.contains(u"reason"_s), c.sentReason.has_value());
        EXPECT_EQ(properties.value(u"reason"_s).toString(), c.sentReason.value_or(QString()));
        EXPECT_EQ(properties.contains(u"detail"_s), c.sentDetail.has_value());
        EXPECT_EQ(properties.value(u"detail"_s).toString(), c.sentDetail.value_or(QString()));
    }
}

TEST_F(UpdateResultReport, PassedChecksOnlyWithAVerificationAndAbsentAnswersPass)
{
    // Starts from a verification that passes and changes just the named answers, so a failing case
    // can be put down to one check.
    const auto with = [](auto change) {
        UpdateVerification verification = passingVerification();
        change(verification);
        return std::optional(verification);
    };
    // An empty passed means that the property must be missing altogether, which is different from
    // false.
    const struct Case {
        QString id;
        std::optional<UpdateVerification> verification;
        std::optional<bool> passed;
    } cases[] = {
        {u"none"_s, std::nullopt, std::nullopt},
        {u"unanswered"_s, passingVerification(), true},
        {u"all-yes"_s, with([](UpdateVerification &v) { v.sameDeveloper = v.gatekeeperAccepted = true; }), true},
        {u"gatekeeper-no"_s, with([](UpdateVerification &v) { v.gatekeeperAccepted = false; }), false},
        {u"developer-no"_s, with([](UpdateVerification &v) { v.sameDeveloper = false; }), false},
        {u"unsigned"_s, with([](UpdateVerification &v) { v.signatureValid = false; }), false},
        {u"other-id"_s, with([](UpdateVerification &v) { v.sameBundleID = false; }), false},
    };
    const UpdateResultReporter report = reporter();
    for (const Case &c : cases)
        report.sendUpdateResult(updatedEntry(c.id, c.verification), std::nullopt, std::nullopt);

    const QMap<QString, QJsonObject> received = receivedProperties(std::size(cases));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QJsonObject properties = received.value(c.id);
        // A missing property would read as false, so its presence is settled before its value is
        // looked at.
        ASSERT_EQ(properties.contains(u"passed_checks"_s), c.passed.has_value());
        if (c.passed) {
            EXPECT_EQ(properties.value(u"passed_checks"_s).toBool(), *c.passed);
        }
    }
}

TEST_F(UpdateResultReport, ADeferralTellsWhereTheUpdateWasLeft)
{
    // The reporter is a temporary that is gone before the answer is awaited, so the post has to
    // complete without it. The event has no verification result, and its reason is the manager's
    // name in lower case.
    reporter().sendDeferredResult(u"com.example.setapp"_s, u"Setapp"_s);
    const QMap<QString, QJsonObject> received = receivedProperties(1);
    EXPECT_EQ(received.value(u"com.example.setapp"_s), (QJsonObject{{u"bundle_id"_s, u"com.example.setapp"_s},
                                                                    {u"source"_s, u"Setapp"_s},
                                                                    {u"outcome"_s, u"deferred"_s},
                                                                    {u"reason"_s, u"setapp"_s},
                                                                    {u"quillmoss_version"_s, appVersionString()},
                                                                    {u"$process_person_profile"_s, false},
                                                                    {u"$geoip_disable"_s, true}}));
}

TEST_F(UpdateResultReport, AnErrorAnswerIsNeitherRetriedNorKeptForLater)
{
    // Replaces the fixture's successful answer with a server error.
    server.route("POST", capturePath, [](const LoopbackRequest &) { return LoopbackResponse(503); });
    const UpdateResultReporter report = reporter();
    report.sendUpdateResult(failedEntry(u"com.example.first"_s), u"unpack"_s, std::nullopt);
    // The first post must have arrived before the route changes, or it could receive the
    // successful answer instead.
    ASSERT_TRUE(test::countReaches([&] { return qint64(server.requests().size()); }, 1));
    server.route("POST", capturePath, [](const LoopbackRequest &) { return LoopbackResponse(200); });
    report.sendUpdateResult(failedEntry(u"com.example.second"_s), u"unpack"_s, std::nullopt);

    // Two requests in total: a retry of the first, or a stored copy sent along with the second,
    // would make three.
    const QMap<QString, QJsonObject> received = receivedProperties(2);
    EXPECT_EQ(received.keys(), (QStringList{u"com.example.first"_s, u"com.example.second"_s}));
}

TEST_F(UpdateResultReport, WithoutAKeyOrAnHttpsAddressNothingIsSent)
{
    // This server has a working route, so its silence comes from the reporter's refusal and not
    // from an address that could not answer.
    LoopbackHttpsServer plain(LoopbackHttpsServer::Scheme::Http);
    plain.route(capturePath, LoopbackResponse(200));
    const struct Case {
        const char *name;
        QUrl endpoint;
        QString key;
    } cases[] = {
        {"no key", server.url(capturePath), QString()},
        {"no address", QUrl(), projectKey},
        {"plain http", plain.url(capturePath), projectKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateResultReporter report(client, c.endpoint, c.key);
        // Each case lacks one thing only: the key, the address or the HTTPS scheme. Any one of
        // them is enough to switch reporting off.
        EXPECT_FALSE(report.isEnabled());
        // Both calls are made although reporting is off; they must simply do nothing.
        report.sendUpdateResult(failedEntry(u"com.example.off"_s), u"download"_s, std::nullopt);
        report.sendDeferredResult(u"com.example.off"_s, u"Setapp"_s);
    }
    // Sent last by a complete reporter, so that a total of one shows that none of the six calls
    // before it reached the HTTPS server.
    reporter().sendDeferredResult(u"com.example.on"_s, u"Setapp"_s);

    EXPECT_EQ(receivedProperties(1).keys(), QStringList{u"com.example.on"_s});
    EXPECT_TRUE(plain.requests().isEmpty());
    // Stricter than having no requests: not even a connection was opened.
    EXPECT_EQ(plain.connections(), 0);
}

} // namespace
} // namespace quillmoss
