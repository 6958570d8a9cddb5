#include "app/AppcastUpdateFramework.h"

#include "SelfUpdateFeed.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "platform/SystemFacts.h"
#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "support/InMemoryUserDefaults.h"
#include "support/LoopbackHttpsServer.h"
#include "support/SampleAppcastUpdate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class AppcastUpdateFrameworkTest : public ::testing::Test
{
protected:
    // The running program: 1.5.2 (152) from the build tree, its feed on the loopback server.
    std::unique_ptr<AppcastUpdateFramework> make(std::optional<QString> feed = std::nullopt)
    {
        PropertyValue::Dictionary info{{u"CFBundleIdentifier"_s, PropertyValue(u"com.tidalsparrow.quillmoss"_s)},
                                       {u"CFBundleShortVersionString"_s, PropertyValue(u"1.5.2"_s)},
                                       {u"CFBundleVersion"_s, PropertyValue(u"152"_s)},
                                       {u"SUPublicEDKey"_s, PropertyValue(u"c2FtcGxlIGtleQ=="_s)}};
        info.insert(u"SUFeedURL"_s, PropertyValue(feed.value_or(server.url(u"/quillmoss/appcast.xml"_s).toString())));
        auto framework = std::make_unique<AppcastUpdateFramework>(
            AppcastUpdateFramework::Services{session, facts, defaults, clock, {}, {}, {}},
            OwnBundle{std::nullopt, info});
        framework->setDelegate(&delegate);
        return framework;
    }
    void offer(const QString &version, const QString &build, std::chrono::milliseconds delay = 0ms)
    {
        LoopbackResponse response(200, quillmossAppcast(version, build, server.url(u"/q.zip"_s), u"c2ln"_s, 1000));
        response.headerDelay = delay;
        server.route(u"/quillmoss/appcast.xml"_s, response);
    }

    LoopbackHttpsServer server;
    NetworkHttpClient client{{LoopbackHttpsServer::authority()}};
    SystemFacts facts;
    FeedSession session{client, facts};
    InMemoryUserDefaults defaults;
    FakeClock clock;
    RecordingDelegate delegate;
};

} // namespace

TEST_F(AppcastUpdateFrameworkTest, ABackgroundCheckAnswersByTheRunningVersionAndNotesTheDate)
{
    const struct {
        QString version;
        QString build;
        int status;
        QString expected;
    } cases[] = {
        {u"1.5.3"_s, u"153"_s, 200, u"found 1.5.3 153"_s},
        {u"1.5.2"_s, u"152"_s, 200, u"not found"_s},
        {u"1.5.1"_s, u"151"_s, 200, u"not found"_s},
        {{}, {}, 503, u"aborted The update server is having trouble. Try again later."_s},
    };
    for (const auto &c : cases) {
        delegate.answers.clear();
        if (c.status == 200)
            offer(c.version, c.build);
        else
            server.route(u"/quillmoss/appcast.xml"_s, LoopbackResponse(c.status));
        clock.advance(1h);
        const auto framework = make();
        framework->checkForUpdateInformation();
        ASSERT_TRUE(eventually([&] { return !delegate.answers.empty(); }));
        EXPECT_EQ(delegate.answers, std::vector<QString>{c.expected});
        EXPECT_EQ(framework->lastUpdateCheckDate(), clock.now());
        EXPECT_EQ(defaults.dateValue(u"SULastCheckTime"_s), clock.now());
        EXPECT_EQ(framework->window().state(), SelfUpdateWindow::State::closed);
    }
}

TEST_F(AppcastUpdateFrameworkTest, NoChecksMayStartWhileOneRuns)
{
    offer(u"1.5.2"_s, u"152"_s, 300ms);
    const auto framework = make();
    std::vector<bool> seen{framework->canCheck()};
    QObject::connect(framework.get(), &UpdateFramework::canCheckChanged, framework.get(),
                     [&] { seen.push_back(framework->canCheck()); });
    framework->checkForUpdateInformation();
    framework->checkForUpdateInformation();
    ASSERT_TRUE(eventually([&] { return !delegate.answers.empty(); }));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(framework->canCheck());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(AppcastUpdateFrameworkTest, AUserCheckShowsItsWindowWhichHoldsChecksWhileItOffers)
{
    offer(u"1.5.3"_s, u"153"_s, 200ms);
    const auto framework = make();
    SelfUpdateWindow &window = framework->window();
    framework->checkForUpdates();
    EXPECT_EQ(window.state(), SelfUpdateWindow::State::checking);
    EXPECT_EQ(window.message(), u"Checking for updates…"_s);
    ASSERT_TRUE(eventually([&] { return window.state() != SelfUpdateWindow::State::checking; }));
    EXPECT_EQ(window.state(), SelfUpdateWindow::State::offering);
    EXPECT_EQ(window.message(), u"Quillmoss 1.5.3 is available. You have 1.5.2."_s);
    EXPECT_EQ(window.notesUrl(), QUrl(u"https://example.com/notes/1.5.3.html"_s));
    EXPECT_EQ(window.actionTitle(), u"Download"_s);
    EXPECT_EQ(window.laterTitle(), u"Later"_s);
    EXPECT_FALSE(framework->canCheck());
    QSignalSpy notes(&window, &SelfUpdateWindow::notesRequested);
    window.openNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().first().toUrl(), QUrl(u"https://example.com/notes/1.5.3.html"_s));
    window.later();
    window.openNotes();
    EXPECT_EQ(notes.size(), 1) << "no notes once the offer is closed";
    EXPECT_EQ(window.state(), SelfUpdateWindow::State::closed);
    EXPECT_TRUE(framework->canCheck());

    offer(u"1.5.2"_s, u"152"_s);
    framework->checkForUpdates();
    ASSERT_TRUE(eventually([&] { return window.state() == SelfUpdateWindow::State::upToDate; }));
    EXPECT_EQ(window.message(), u"Quillmoss is up to date."_s);
    EXPECT_TRUE(framework->canCheck());

    server.route(u"/quillmoss/appcast.xml"_s, LoopbackResponse(503));
    framework->checkForUpdates();
    ASSERT_TRUE(eventually([&] { return window.state() == SelfUpdateWindow::State::failed; }));
    EXPECT_EQ(window.message(), u"Couldn’t check for updates: The update server is having trouble. Try again later."_s);
    EXPECT_EQ(delegate.answers.size(), 3);
}

TEST_F(AppcastUpdateFrameworkTest, AutomaticChecksAreOnUntilTurnedOff)
{
    const auto framework = make();
    EXPECT_TRUE(framework->automaticallyChecksForUpdates());
    framework->setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(defaults.boolValue(u"SUEnableAutomaticChecks"_s), false);
    EXPECT_FALSE(make()->automaticallyChecksForUpdates());
    EXPECT_EQ(make()->lastUpdateCheckDate(), std::nullopt);
}
