#include "records/ReportedFailures.h"

#include "support/FakeClock.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace quillmoss;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

Timestamp nowOf(const test::FakeClock &clock)
{
    return Timestamp::fromDateTime(clock.now());
}

constexpr auto kNinetyDays = std::chrono::seconds(7776000);

} // namespace

TEST(ReportedFailures, ReportKeyLowerCasesTheAppAndWritesAbsentTextsEmpty)
{
    EXPECT_EQ(ReportedFailures::reportKey(u"com.example.app"_s, {}, u"download"_s, {}),
              u"com.example.app||download|"_s);
    EXPECT_EQ(ReportedFailures::reportKey(u"Com.Example.App"_s, u"2.1|"_s, u"install"_s, u"Unchanged"_s),
              u"com.example.app|2.1||install|Unchanged"_s);
    EXPECT_EQ(ReportedFailures::reportKey(u""_s, {}, {}, {}), u"|||"_s);
}

TEST(ReportedFailures, SameFailureIsReportedOnceUntilNinetyDaysPass)
{
    test::FakeClock clock;
    ReportedFailures memory;
    const std::optional<QString> release = u"2.1|210"_s;
    const std::optional<QString> category = u"download"_s;

    EXPECT_TRUE(memory.shouldReport(u"com.example.app"_s, release, category, {}, nowOf(clock)));
    EXPECT_EQ(memory.entries.value(u"com.example.app|2.1|210|download|"_s), nowOf(clock));
    EXPECT_FALSE(memory.shouldReport(u"com.example.app"_s, release, category, {}, nowOf(clock)));
    // App ids differing only in case are one app.
    EXPECT_FALSE(memory.shouldReport(u"COM.Example.App"_s, release, category, {}, nowOf(clock)));
    // Any other part of the key makes another failure.
    EXPECT_TRUE(memory.shouldReport(u"com.example.app"_s, release, category, u"not_published"_s, nowOf(clock)));
    EXPECT_TRUE(memory.shouldReport(u"com.example.app"_s, u"2.2|"_s, category, {}, nowOf(clock)));
    EXPECT_EQ(memory.entries.size(), 3);

    const Timestamp firstReport = nowOf(clock);
    clock.advance(kNinetyDays - 1ms);
    EXPECT_FALSE(memory.shouldReport(u"com.example.app"_s, release, category, {}, nowOf(clock)));
    // A refused report does not renew the date of the one that silenced it.
    EXPECT_EQ(memory.entries.value(u"com.example.app|2.1|210|download|"_s), firstReport);

    clock.advance(1ms);
    EXPECT_TRUE(memory.shouldReport(u"com.example.app"_s, release, category, {}, nowOf(clock)));
    // The other two reports reached the same age and went with it.
    EXPECT_EQ(memory.entries.keys(), QStringList{u"com.example.app|2.1|210|download|"_s});
}

TEST(ReportedFailures, ReportsDatedInTheFutureStay)
{
    const Timestamp now{800000000};
    ReportedFailures memory;
    memory.entries.insert(u"later"_s, Timestamp{now.secondsSinceReferenceDate + 1e9});
    memory.entries.insert(u"far future"_s, Timestamp{1e300});
    memory.entries.insert(u"far past"_s, Timestamp{-1e300});
    memory.entries.insert(u"recent"_s, Timestamp{now.secondsSinceReferenceDate - 7775999});

    EXPECT_TRUE(memory.shouldReport(u"a"_s, {}, {}, {}, now));
    EXPECT_EQ(memory.entries.keys(), (QStringList{u"a|||"_s, u"far future"_s, u"later"_s, u"recent"_s}));
}

TEST(ReportedFailures, KeepsTheNewestFiveHundred)
{
    const Timestamp now{800000000};
    ReportedFailures memory;
    for (int i = 0; i < 500; ++i)
        memory.entries.insert(u"old %1"_s.arg(i, 3, 10, QLatin1Char('0')),
                              Timestamp{now.secondsSinceReferenceDate - 1000 + i});

    EXPECT_TRUE(memory.shouldReport(u"com.example.app"_s, {}, u"download"_s, {}, now));
    EXPECT_EQ(memory.entries.size(), 500);
    EXPECT_FALSE(memory.entries.contains(u"old 000"_s));
    EXPECT_TRUE(memory.entries.contains(u"old 001"_s));
    EXPECT_TRUE(memory.entries.contains(u"com.example.app||download|"_s));

    // A memory grown beyond the cap elsewhere is cut back to it on the next new report, and
    // a report that is already known changes nothing.
    for (int i = 0; i < 20; ++i)
        memory.entries.insert(u"extra %1"_s.arg(i), Timestamp{now.secondsSinceReferenceDate - 5000});
    EXPECT_FALSE(memory.shouldReport(u"com.example.app"_s, {}, u"download"_s, {}, now));
    EXPECT_EQ(memory.entries.size(), 520);
    EXPECT_TRUE(memory.shouldReport(u"com.example.app"_s, {}, u"install"_s, {}, now));
    EXPECT_EQ(memory.entries.size(), 500);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(memory.entries.contains(u"extra %1"_s.arg(i)));
    EXPECT_FALSE(memory.entries.contains(u"old 001"_s));
    EXPECT_TRUE(memory.entries.contains(u"old 002"_s));
}
