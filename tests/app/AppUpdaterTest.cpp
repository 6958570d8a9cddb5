/*
 * Drives AppUpdater with a fake framework and a fake clock, so its answers, its thread hops and
 * its six-hour loop are tested without a network or real waiting. Each test builds an Updater,
 * sends answers through the framework pointer and reads the results from the updater. Answers may
 * arrive through the event loop, so a test polls with eventually or calls settleEvents before it
 * looks. Tests of the silent loop move the clock and check which sleeps and background checks were
 * asked for.
 */
#include "app/AppUpdater.h"

#include "FakeUpdateFramework.h"
#include "app/AppLog.h"
#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds the program's own property list. An empty optional leaves its key out altogether, and the
// feed is a PropertyValue so that a test can pass something other than text.
PropertyValue::Dictionary ownInfo(std::optional<QString> version = u"2.1"_s,
                                  std::optional<PropertyValue> feed = PropertyValue(u"https://example.com/q.xml"_s))
{
    PropertyValue::Dictionary info;
    if (version)
        info.insert(u"CFBundleShortVersionString"_s, PropertyValue(*version));
    if (feed)
        info.insert(u"SUFeedURL"_s, *feed);
    return info;
}

struct Updater {
    explicit Updater(PropertyValue::Dictionary info = ownInfo(), bool canCheck = true)
    {
        auto owned = std::make_unique<FakeUpdateFramework>();
        // The raw pointer is taken before ownership moves to the AppUpdater, so it is valid only
        // while the updater lives.
        framework = owned.get();
        // Set before the AppUpdater is made, so a test can start with a framework that is already
        // busy.
        framework->setCanCheck(canCheck);
        updater = std::make_unique<AppUpdater>(std::move(owned), std::move(info), clock);
    }
    // Wakes the loop's sleep and waits until it sleeps again.
    void advance(std::chrono::milliseconds step)
    {
        // Counted before the clock moves, so growth means the loop woke and asked for another
        // sleep. A step too short to wake it would fail the wait below.
        const std::size_t asked = clock.sleepsAsked().size();
        clock.advance(step);
        ASSERT_TRUE(eventually([&] { return clock.sleepsAsked().size() > asked; }));
    }

    // Declared before the updater and so destroyed after it: the loop never outlives the clock it
    // sleeps on.
    FakeClock clock;
    FakeUpdateFramework *framework = nullptr;
    std::unique_ptr<AppUpdater> updater;
};

// Delivers what is queued now. It suits checks that nothing changed, where eventually would have
// no condition to wait for.
void settleEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(AppUpdater, FoundLabelCarriesTheBuildOnlyWhenTheMarketingVersionIsTheRunningOne)
{
    // The found version is 2.1, build 2105, in each case. Running 2.1 needs the build to tell the
    // two apart; running 2.0 or an unknown version does not.
    const struct {
        std::optional<QString> running;
        QString expected;
    } cases[] = {{u"2.1"_s, u"2.1 (2105)"_s}, {u"2.0"_s, u"2.1"_s}, {std::nullopt, u"2.1"_s}};
    for (const auto &c : cases) {
        Updater u(ownInfo(c.running));
        u.framework->found(u"2.1"_s, u"2105"_s);
        EXPECT_TRUE(eventually([&] { return u.updater->availableVersion().has_value(); }));
        EXPECT_EQ(u.updater->availableVersion(), c.expected) << c.running.value_or(u"none"_s).toStdString();
    }
}

TEST(AppUpdater, NotFoundClearsAbortKeepsAndEqualValuesStaySilent)
{
    Updater u;
    const LogCapture log;
    QSignalSpy changes(u.updater.get(), &AppUpdater::availableVersionChanged);
    u.framework->found(u"2.2"_s, u"2200"_s);
    // The same answer again: the value stays equal, so the count below is 1 and not 2.
    u.framework->found(u"2.2"_s, u"2200"_s);
    settleEvents();
    EXPECT_EQ(u.updater->availableVersion(), u"2.2"_s);
    EXPECT_EQ(changes.count(), 1);

    // A failed check says nothing about whether an update exists, so the version found earlier
    // stays and no signal is sent.
    u.framework->abort(u"The server is down."_s);
    settleEvents();
    EXPECT_EQ(u.updater->availableVersion(), u"2.2"_s);
    EXPECT_EQ(changes.count(), 1);

    u.framework->notFound();
    // The first notFound clears the version and raises the count to 2; the second finds it already
    // empty.
    u.framework->notFound();
    settleEvents();
    EXPECT_EQ(u.updater->availableVersion(), std::nullopt);
    EXPECT_EQ(changes.count(), 2);

    // The log names the build even though the label is plain "2.2", as the running version is 2.1.
    EXPECT_TRUE(log.contains(lcSelfUpdate(), QtInfoMsg, u"Quillmoss update available: 2.2 (2200)"));
    EXPECT_TRUE(log.contains(lcSelfUpdate(), QtInfoMsg, u"Quillmoss is up to date"));
    EXPECT_TRUE(log.contains(lcSelfUpdate(), QtCriticalMsg, u"Quillmoss update check failed: The server is down."));
}

TEST(AppUpdater, AnswersFromAWorkerThreadAreStoredOnTheMainThread)
{
    Updater u;
    QThread *storedOn = nullptr;
    QObject::connect(u.updater.get(), &AppUpdater::availableVersionChanged, u.updater.get(),
                     [&] { storedOn = QThread::currentThread(); });
    QObject::connect(u.updater.get(), &AppUpdater::canCheckChanged, u.updater.get(),
                     [&] { storedOn = QThread::currentThread(); });
    // join ends the worker before the wait begins, so the fake is never used from two threads at
    // once.
    std::thread([&] { u.framework->found(u"3.0"_s, u"300"_s); }).join();
    ASSERT_TRUE(eventually([&] { return u.updater->availableVersion() == u"3.0"_s; }));
    EXPECT_EQ(storedOn, QThread::currentThread());

    // Reset so that the second half cannot pass on the thread recorded by the first.
    storedOn = nullptr;
    std::thread([&] { u.framework->setCanCheck(false); }).join();
    ASSERT_TRUE(eventually([&] { return !u.updater->canCheck(); }));
    EXPECT_EQ(storedOn, QThread::currentThread());
}

TEST(AppUpdater, AnUpdaterGoneBeforeItsQueuedAnswerIsLeftAlone)
{
    Updater u;
    u.framework->found(u"3.0"_s, u"300"_s);
    u.framework->setCanCheck(false);
    // Both answers were sent without running the event loop in between, so the updater goes before
    // it can handle anything still queued. It takes the framework with it, so u.framework must not
    // be used from here on.
    u.updater.reset();
    settleEvents();
    // There is no value left to compare; getting here without a crash is the result.
    SUCCEED();
}

TEST(AppUpdater, CanCheckFollowsTheFrameworkFromTheStart)
{
    Updater u(ownInfo(), false);
    EXPECT_TRUE(eventually([&] { return !u.updater->canCheck(); }));
    u.framework->setCanCheck(true);
    EXPECT_TRUE(eventually([&] { return u.updater->canCheck(); }));
}

TEST(AppUpdater, HasFeedOnlyForANonEmptyText)
{
    // The number 7 is not text and does not count. A single space does, which shows that the text
    // is not trimmed.
    const struct {
        std::optional<PropertyValue> feed;
        bool expected;
    } cases[] = {{std::nullopt, false},
                 {PropertyValue(7), false},
                 {PropertyValue(u""_s), false},
                 {PropertyValue(u" "_s), true},
                 {PropertyValue(u"https://example.com/q.xml"_s), true}};
    for (const auto &c : cases)
        EXPECT_EQ(AppUpdater::hasFeed(ownInfo(u"1.0"_s, c.feed)), c.expected);
}

TEST(AppUpdater, SilentChecksRunAtOnceThenEverySixHours)
{
    Updater u;
    const LogCapture log;
    u.updater->startSilentChecks();
    // The second start must change nothing: one check and one sleep are expected below, not two of
    // each.
    u.updater->startSilentChecks();
    EXPECT_EQ(u.framework->backgroundChecks, 1);
    EXPECT_TRUE(log.contains(lcSelfUpdate(), QtInfoMsg, u"Silent update check started"));
    ASSERT_EQ(u.clock.sleepsAsked(), std::vector<std::chrono::milliseconds>{21600s});

    // One millisecond short of the six hours (21600 s). The clock is moved directly, because the
    // fixture's advance would wait for a new sleep that must not come yet.
    u.clock.advance(21600s - 1ms);
    settleEvents();
    EXPECT_EQ(u.framework->backgroundChecks, 1);
    u.advance(1ms);
    EXPECT_EQ(u.framework->backgroundChecks, 2);
    // One sleeper after the second round shows that a single loop is running.
    EXPECT_EQ(u.clock.sleepers(), 1);
}

TEST(AppUpdater, SilentCheckAsksNothingWhenAutomaticChecksAreOff)
{
    Updater u;
    u.framework->setAutomaticallyChecksForUpdates(false);
    const LogCapture log;
    u.updater->startSilentChecks();
    EXPECT_EQ(u.framework->backgroundChecks, 0);
    EXPECT_TRUE(log.contains(lcSelfUpdate(), QtInfoMsg, u"Silent update check skipped: automatic checks are off"));
    // The loop still wakes on its schedule.
    u.advance(21600s);
    // advance has already required a new sleep, so the loop did wake; the count shows that this
    // round asked for no check either.
    EXPECT_EQ(u.framework->backgroundChecks, 0);
}

TEST(AppUpdater, SilentCheckWaitsTwoMinutesForABusyFrameworkThenSkips)
{
    Updater u(ownInfo(), false);
    // Makes the fake note the time of each look at whether it is free. It is set after
    // construction, so only the silent loop's looks are listed.
    u.framework->lookClock = &u.clock;
    const LogCapture log;
    u.updater->startSilentChecks();
    // 60 waits of 2 s make up the two minutes.
    for (int i = 0; i < 60; ++i)
        u.advance(2s);

    std::vector<std::chrono::seconds> expectedLooks;
    // The looks fall at 0, 2, 4 and so on up to 118 s, 60 in all. The last wait ends at 120 s
    // without another look.
    for (int t = 0; t <= 118; t += 2)
        expectedLooks.push_back(std::chrono::seconds(t));
    EXPECT_EQ(u.framework->looks, expectedLooks);
    // Giving up ends only this round: the loop goes back to its six-hour sleep.
    EXPECT_EQ(u.clock.sleepsAsked().back(), 21600s);
    EXPECT_EQ(u.framework->backgroundChecks, 0);
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine &line) {
        // Only the start of the line is compared, so the reason after it can be reworded.
        return line.level == QtCriticalMsg && line.text.startsWith(u"Silent update check skipped: "_s);
    }));
}

TEST(AppUpdater, SilentCheckGoesOnOnceTheFrameworkIsFree)
{
    Updater u(ownInfo(), false);
    u.updater->startSilentChecks();
    // The framework is still busy at 2 s, so this step ends in another short wait. It is freed
    // after that, and the look at 4 s starts the check.
    u.advance(2s);
    u.framework->setCanCheck(true);
    u.advance(2s);
    EXPECT_EQ(u.framework->backgroundChecks, 1);
    EXPECT_EQ(u.clock.sleepsAsked().back(), 21600s);
}

TEST(AppUpdater, NoFeedNoSilentLoop)
{
    // A missing feed key and an empty text must act alike.
    for (const auto &feed : {std::optional<PropertyValue>(), std::optional(PropertyValue(u""_s))}) {
        Updater u(ownInfo(u"1.0"_s, feed));
        u.updater->startSilentChecks();
        EXPECT_EQ(u.framework->backgroundChecks, 0);
        // No sleeper means the loop never started, which a count of 0 checks alone would not show.
        EXPECT_EQ(u.clock.sleepers(), 0);
    }
}
