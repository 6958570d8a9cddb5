/*
 * Checks which App Store address is opened for an app named in a move file. A loopback server
 * plays the lookup service, and a recording opener keeps the addresses instead of opening them.
 * lookup() bundles the session, the settings and the opener; a test either sets the server's
 * answer or takes parts away from its own copy of the bundle. Each call is awaited to its end
 * before the record is read.
 */
#include "ui/move/AppStorePage.h"

#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "platform/SystemFacts.h"
#include "support/Await.h"
#include "support/FakeDesktop.h"
#include "support/LoopbackHttpsServer.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

class AppStorePageTest : public ::testing::Test
{
protected:
    AppStoreLookup lookup()
    {
        return {
            &session, {server.url(u"/lookup"_s), server.url(u"/"_s).adjusted(QUrl::RemovePath), std::nullopt}, &opener};
    }

    static MoveFile::App app(const QString &bundleID, const QString &name)
    {
        MoveFile::App app;
        app.bundleID = bundleID;
        app.name = name;
        app.fromAppStore = true;
        return app;
    }

    test::LoopbackHttpsServer server;
    NetworkHttpClient client{{test::LoopbackHttpsServer::authority()}};
    SystemFacts facts;
    // Built from the client and the facts, so it has to be declared after both.
    FeedSession session{client, facts};
    test::RecordingUrlOpener opener;
};

TEST_F(AppStorePageTest, OpensTheListingElseTheSearchForTheName)
{
    // As the opener records it, decoded where that changes nothing: "&" and "+" stay escaped.
    const QString search = u"macappstore://127.0.0.1/search?term=Nötes %26 Co%2B"_s;
    // Only a whole number as trackId inside a results list leads to a listing. The HTTP status
    // isn't consulted: a 500 that carries id 77 still opens id77. Every other answer falls back to
    // the search.
    const struct {
        const char *what;
        QByteArray body;
        int status;
        QString opened;
    } cases[] = {
        {"a listing", R"({"results":[{"trackId":123}]})", 200, u"macappstore://127.0.0.1/app/id123"_s},
        {"a listing on an error status", R"({"results":[{"trackId":77}]})", 500, u"macappstore://127.0.0.1/app/id77"_s},
        {"no results", R"({"results":[]})", 200, search},
        {"the id as text", R"({"results":[{"trackId":"123"}]})", 200, search},
        {"a fraction", R"({"results":[{"trackId":12.5}]})", 200, search},
        {"results not a list", R"({"results":{"trackId":123}})", 200, search},
        {"not JSON", "<html>busy</html>", 200, search},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.route(u"/lookup"_s, test::LoopbackResponse(c.status, c.body));
        // The opener is shared by all cases; without this the earlier addresses would stay in the
        // list compared below.
        opener.asked.clear();
        // The "&" and "+" in the name must arrive escaped. A bare "&" would end the search term,
        // and a bare "+" can be read as a space.
        QCoro::waitFor(openAppStorePage(app(u"com.example.notes"_s, u"Nötes & Co+"_s), lookup()));
        EXPECT_EQ(opener.asked, QStringList{c.opened});
    }
}

// The id from another Mac is one query value; the store is sent no User-Agent of ours.
TEST_F(AppStorePageTest, LookupEscapesTheIdAndSendsNoUserAgentOfOurs)
{
    server.route(u"/lookup"_s, test::LoopbackResponse(200, R"({"results":[{"trackId":5}]})"));
    // Unescaped, this id would add a second `entity` value and lose everything from "#" on as a
    // fragment.
    QCoro::waitFor(openAppStorePage(app(u"com.x&entity=software#y"_s, u"X"_s), lookup()));
    const QList<test::LoopbackRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    const QUrlQuery query(QString::fromLatin1(requests[0].query));
    EXPECT_EQ(query.queryItemValue(u"bundleId"_s, QUrl::FullyDecoded), u"com.x&entity=software#y"_s);
    EXPECT_EQ(query.allQueryItemValues(u"entity"_s), QStringList{u"macSoftware"_s});
    EXPECT_FALSE(requests[0].headers.value("User-Agent").startsWith("Quillmoss"));
}

// Without a lookup that can be asked, the search opens at once; without a store host nothing.
TEST_F(AppStorePageTest, NoLookupGoesStraightToTheSearch)
{
    AppStoreLookup unaskable = lookup();
    // A plain http address counts as one that can't be asked. The different names A and B show
    // below which call opened which search.
    unaskable.settings.lookupURL = QUrl(u"http://127.0.0.1/lookup"_s);
    QCoro::waitFor(openAppStorePage(app(u"com.a"_s, u"A"_s), unaskable));
    AppStoreLookup sessionless = lookup();
    sessionless.session = nullptr;
    QCoro::waitFor(openAppStorePage(app(u"com.a"_s, u"B"_s), sessionless));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(opener.asked,
              (QStringList{u"macappstore://127.0.0.1/search?term=A"_s, u"macappstore://127.0.0.1/search?term=B"_s}));

    AppStoreLookup hostless = sessionless;
    // Without an origin there is no host to build even the search address from, so nothing may be
    // opened.
    hostless.settings.pageOrigin = QUrl();
    opener.asked.clear();
    QCoro::waitFor(openAppStorePage(app(u"com.a"_s, u"A"_s), hostless));
    EXPECT_TRUE(opener.asked.isEmpty());
}

} // namespace
