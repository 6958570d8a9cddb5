#include "records/FailedReleases.h"

#include "support/FakeClock.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace quillmoss;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kApp = QStringLiteral("com.example.app");
const QString kRelease = QStringLiteral("2.1|210");

Timestamp nowOf(const test::FakeClock &clock)
{
    return Timestamp::fromDateTime(clock.now());
}

FailedReleases::Entry failure(Timestamp at, std::optional<QString> category, std::optional<QString> reason = {},
                              std::optional<UpdateSource> source = UpdateSource::sparkle)
{
    return FailedReleases::Entry::forFailedInstall(kRelease, at, std::move(category), std::move(reason), source, {});
}

} // namespace

TEST(FailedReleases, IsRefusalByCategoryReasonAndSource)
{
    struct Case {
        std::optional<QString> category;
        std::optional<QString> reason;
        std::optional<UpdateSource> source;
        bool expected;
    } const cases[] = {
        {u"app_store"_s, {}, UpdateSource::macAppStore, true},
        {u"app_store"_s, u"anything"_s, {}, true},
        {u"install"_s, u"unchanged"_s, UpdateSource::homebrew, true},
        {u"install"_s, u"unchanged"_s, UpdateSource::macAppStore, true},
        {u"install"_s, u"unchanged"_s, UpdateSource::sparkle, false},
        {u"install"_s, u"unchanged"_s, UpdateSource::github, false},
        {u"install"_s, u"unchanged"_s, std::nullopt, false},
        {u"install"_s, u"other_app"_s, UpdateSource::sparkle, true},
        {{}, u"other_app"_s, {}, true},
        {u"failed_checks"_s, {}, UpdateSource::sparkle, false},
        {u"download"_s, u"not_published"_s, UpdateSource::github, false},
        {u"App_Store"_s, {}, {}, false},
        {u"install"_s, u"Unchanged"_s, UpdateSource::homebrew, false},
        {{}, {}, {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FailedReleases::isRefusal(c.category, c.reason, c.source), c.expected)
            << c.category.value_or(u"<none>"_s).toStdString() << " / " << c.reason.value_or(u"<none>"_s).toStdString();
}

TEST(FailedReleases, FailedInstallEntrySetsOnlyTheFlagsThatHold)
{
    const Timestamp at{800000000.5};
    struct Case {
        std::optional<QString> category;
        std::optional<QString> reason;
        std::optional<UpdateSource> source;
        std::optional<bool> refused;
        std::optional<bool> held;
        std::optional<double> retryAfter;
        bool isHeld;
    } const cases[] = {
        {u"download"_s, {}, UpdateSource::sparkle, {}, {}, {}, false},
        {u"failed_checks"_s, {}, UpdateSource::sparkle, true, {}, {}, true},
        {u"download"_s, u"not_published"_s, UpdateSource::github, {}, {}, 259200.0, true},
        {u"app_store"_s, {}, UpdateSource::macAppStore, {}, true, {}, true},
        {u"install"_s, u"unchanged"_s, UpdateSource::homebrew, {}, true, {}, true},
        {u"install"_s, u"unchanged"_s, UpdateSource::sparkle, {}, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category->toStdString() + " / " + c.reason.value_or(u"<none>"_s).toStdString());
        const auto entry = FailedReleases::Entry::forFailedInstall(kRelease, at, c.category, c.reason, c.source,
                                                                   QUrl(u"https://example.com/get"_s));
        EXPECT_EQ(entry.key, kRelease);
        EXPECT_EQ(entry.at, at);
        EXPECT_EQ(entry.refused, c.refused);
        EXPECT_EQ(entry.held, c.held);
        EXPECT_EQ(entry.retryAfter, c.retryAfter);
        EXPECT_EQ(entry.manualURL, QUrl(u"https://example.com/get"_s));

        FailedReleases memory;
        EXPECT_FALSE(memory.hasEntry(kApp));
        EXPECT_FALSE(memory.isHeld(kApp));
        memory.entries.insert(kApp, entry);
        EXPECT_TRUE(memory.hasEntry(kApp));
        EXPECT_EQ(memory.isHeld(kApp), c.isHeld);
        // App ids are taken as the record carries them.
        EXPECT_FALSE(memory.hasEntry(u"COM.EXAMPLE.APP"_s));
    }
}

TEST(FailedReleases, HeldByAnyRetryTimeWhateverItsValue)
{
    FailedReleases memory;
    FailedReleases::Entry entry;
    entry.retryAfter = 0;
    memory.entries.insert(kApp, entry);
    EXPECT_TRUE(memory.isHeld(kApp));
    memory.entries[kApp].retryAfter.reset();
    memory.entries[kApp].refused = false;
    memory.entries[kApp].held = false;
    EXPECT_FALSE(memory.isHeld(kApp));
}

TEST(FailedReleases, PlainFailureStandsForOneDayWhileTheSameReleaseIsOffered)
{
    test::FakeClock clock;
    const auto entry = failure(nowOf(clock), u"download"_s);

    clock.advance(86400s - 1ms);
    EXPECT_TRUE(entry.stillApplies(true, kRelease, nowOf(clock)));
    EXPECT_FALSE(entry.stillApplies(true, u"2.2|220"_s, nowOf(clock)));
    EXPECT_FALSE(entry.stillApplies(true, std::nullopt, nowOf(clock)));
    EXPECT_FALSE(entry.stillApplies(false, kRelease, nowOf(clock)));

    // Exactly one day old is old enough.
    clock.advance(1ms);
    EXPECT_FALSE(entry.stillApplies(true, kRelease, nowOf(clock)));
}

TEST(FailedReleases, NotPublishedIsHeldAtOnceAndDroppedAfterThreeDays)
{
    test::FakeClock clock;
    FailedReleases memory;
    memory.entries.insert(kApp, failure(nowOf(clock), u"download"_s, u"not_published"_s));
    EXPECT_TRUE(memory.isHeld(kApp));

    clock.advance(259200s - 1ms);
    EXPECT_TRUE(memory.entries[kApp].stillApplies(true, kRelease, nowOf(clock)));
    clock.advance(1ms);
    EXPECT_FALSE(memory.entries[kApp].stillApplies(true, kRelease, nowOf(clock)));
}

TEST(FailedReleases, RefusalStaysUntilTheOfferChangesOrEnds)
{
    test::FakeClock clock;
    const auto refused = failure(nowOf(clock), u"failed_checks"_s);
    const auto held = failure(nowOf(clock), u"app_store"_s, {}, UpdateSource::macAppStore);
    clock.advance(std::chrono::hours(24 * 400));
    for (const auto &entry : {refused, held}) {
        EXPECT_TRUE(entry.stillApplies(true, kRelease, nowOf(clock)));
        EXPECT_FALSE(entry.stillApplies(true, u"2.2|"_s, nowOf(clock)));
        // Up to date, removed or Setapp-managed: the caller says the app offers nothing.
        EXPECT_FALSE(entry.stillApplies(false, kRelease, nowOf(clock)));
    }
}

TEST(FailedReleases, ReleaseKeysMatchOnlyWhenBothAbsentOrEqual)
{
    const Timestamp now{800000000};
    FailedReleases::Entry keyless;
    keyless.at = now;
    keyless.refused = true;
    EXPECT_TRUE(keyless.stillApplies(true, std::nullopt, now));
    EXPECT_FALSE(keyless.stillApplies(true, kRelease, now));

    FailedReleases::Entry keyed = keyless;
    keyed.key = u"2.1|"_s;
    EXPECT_FALSE(keyed.stillApplies(true, std::nullopt, now));
    EXPECT_FALSE(keyed.stillApplies(true, u"2.1"_s, now));
    EXPECT_TRUE(keyed.stillApplies(true, u"2.1|"_s, now));
}

TEST(FailedReleases, StoredTimesAtTheEdgesOfDoublesNeverTrap)
{
    // Values a hand-edited store may hold; the arithmetic stays in doubles and answers plainly.
    const Timestamp now{800000000};
    struct Case {
        double at;
        std::optional<double> retryAfter;
        bool expected;
    } const cases[] = {
        {1e300, {}, true},          // dated far in the future
        {-1e300, {}, false},        // dated far in the past
        {-1.7e308, 1.7e308, false}, // the age rounds to the retry time itself
        {800000000, -1, false},     // a negative time has already passed
        {800000000, 0, false},      {800000000, 1.7e308, true}, {799999999.9999, 0.0002, true},
    };
    for (const Case &c : cases) {
        FailedReleases::Entry entry;
        entry.key = kRelease;
        entry.at = Timestamp{c.at};
        entry.retryAfter = c.retryAfter;
        EXPECT_EQ(entry.stillApplies(true, kRelease, now), c.expected) << c.at;
    }
}
