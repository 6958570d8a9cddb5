#include "queue/AutoPassFixture.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

const QString pausedUntilKey = QStringLiteral("autoPausedUntil");
const QDateTime distantFuture(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);

class AutoPauseTest : public AutoPassTest
{};

} // namespace

TEST_F(AutoPauseTest, AnHourLongPauseEndsAnHourOnAndThenTheQueueFills)
{
    model->setAutonomy(AutonomyLevel::everything);
    list({update(QStringLiteral("plain"))});
    clock.setNow(local(2026, 1, 14, 14, 20));

    queue->pauseAutoUpdates(PauseLength::hour);
    EXPECT_EQ(model->autoPausedUntil(), local(2026, 1, 14, 15, 20));
    EXPECT_EQ(defaults.dateValue(pausedUntilKey), local(2026, 1, 14, 15, 20));
    EXPECT_FALSE(queue->isPausedUntilResumed());
    queue->autoUpdatePass();
    EXPECT_TRUE(model->jobs().isEmpty());

    clock.advance(1h);
    drainEvents();
    EXPECT_EQ(model->autoPausedUntil(), std::nullopt);
    EXPECT_FALSE(defaults.value(pausedUntilKey));
    EXPECT_EQ(jobIDs(), QStringList{QStringLiteral("com.example.plain")});
}

TEST_F(AutoPauseTest, APauseUntilTomorrowEndsAtEightOnTheNextCalendarDay)
{
    // The second and third begin the days on which the clocks go forward and back.
    const struct {
        QDateTime now;
        QDateTime until;
    } cases[] = {
        {local(2026, 1, 14, 14, 20), local(2026, 1, 15, 8)},
        {local(2026, 3, 28, 23, 30), local(2026, 3, 29, 8)},
        {local(2026, 10, 24, 0, 10), local(2026, 10, 25, 8)},
    };
    for (const auto &c : cases) {
        clock.setNow(c.now);
        queue->pauseAutoUpdates(PauseLength::tomorrow);
        ASSERT_TRUE(model->autoPausedUntil());
        EXPECT_EQ(*model->autoPausedUntil(), c.until) << c.now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(model->autoPausedUntil()->toTimeZone(zone).time(), QTime(8, 0));
        EXPECT_EQ(clock.sleepsAsked().back(), std::chrono::milliseconds(c.now.msecsTo(c.until)));
    }
    // Across the change the night is an hour shorter or longer than the wall clock says.
    EXPECT_EQ(local(2026, 3, 28, 23, 30).secsTo(local(2026, 3, 29, 8)), 27000);
}

TEST_F(AutoPauseTest, APauseUntilResumedHasNoTimerAndEndsOnlyByResuming)
{
    model->setAutonomy(AutonomyLevel::everything);
    list({update(QStringLiteral("plain"))});
    queue->pauseAutoUpdates(PauseLength::hour);
    const int sleeps = int(clock.sleepsAsked().size());

    queue->pauseAutoUpdates(PauseLength::untilResumed);
    EXPECT_EQ(model->autoPausedUntil(), distantFuture);
    EXPECT_EQ(defaults.dateValue(pausedUntilKey), distantFuture);
    EXPECT_TRUE(queue->isPausedUntilResumed());
    EXPECT_FALSE(queue->autoResumeTask());
    EXPECT_EQ(int(clock.sleepsAsked().size()), sleeps);
    // The hour's timer was replaced, not left to end the new pause.
    clock.advance(2h);
    drainEvents();
    EXPECT_TRUE(queue->isPausedUntilResumed());
    EXPECT_TRUE(model->jobs().isEmpty());

    queue->resumeAutoUpdates();
    EXPECT_FALSE(queue->isPausedUntilResumed());
    EXPECT_EQ(jobIDs(), QStringList{QStringLiteral("com.example.plain")});
}

TEST_F(AutoPauseTest, APauseWhoseEndHasPassedEndsAtOnce)
{
    model->setAutonomy(AutonomyLevel::everything);
    list({update(QStringLiteral("plain"))});
    model->setAutoPausedUntil(clock.now().addSecs(-60));

    queue->scheduleAutoResume();
    drainEvents();

    EXPECT_EQ(model->autoPausedUntil(), std::nullopt);
    EXPECT_EQ(jobIDs(), QStringList{QStringLiteral("com.example.plain")});
}

TEST_F(AutoPauseTest, TheMenuSwitchRestoresTheLevelItTurnedOff)
{
    const QString beforeOffKey = QStringLiteral("autonomyBeforeOff");
    for (const AutonomyLevel level : {AutonomyLevel::securityOnly, AutonomyLevel::everything}) {
        model->setAutonomy(level);
        queue->setAutoUpdatesEnabled(false);
        EXPECT_EQ(model->autonomy(), AutonomyLevel::nothing);
        EXPECT_EQ(defaults.stringValue(QStringLiteral("autonomy")), rawValue(AutonomyLevel::nothing));
        EXPECT_EQ(defaults.stringValue(beforeOffKey), rawValue(level));
        // Off again keeps what it remembered.
        queue->setAutoUpdatesEnabled(false);
        EXPECT_EQ(defaults.stringValue(beforeOffKey), rawValue(level));
        queue->setAutoUpdatesEnabled(true);
        EXPECT_EQ(model->autonomy(), level);
        EXPECT_EQ(defaults.stringValue(beforeOffKey), rawValue(level)) << "left in place";
    }

    for (const char *stored : {"", "Nothing without me", "Sometimes"}) {
        model->setAutonomy(AutonomyLevel::nothing);
        if (*stored)
            defaults.setString(beforeOffKey, QString::fromLatin1(stored));
        else
            defaults.remove(beforeOffKey);
        queue->setAutoUpdatesEnabled(true);
        EXPECT_EQ(model->autonomy(), AutonomyLevel::everything) << stored;
    }
}

TEST_F(AutoPauseTest, AssigningWhatThePassReadsRunsItAgainButUpdateOnQuitDoesNot)
{
    model->setCarefulAutoInstalls(true);
    powerSource.info = FakePowerSource::battery(true, 15);
    installConditions.readPower();
    model->setAutonomy(AutonomyLevel::everything);
    const struct {
        const char *name;
        std::function<void()> assign;
        bool runs;
    } cases[] = {
        {"autonomy, unchanged", [&] { model->setAutonomy(model->autonomy()); }, true},
        {"careful installs, unchanged", [&] { model->setCarefulAutoInstalls(true); }, true},
        {"quiet hours", [&] { model->setQuietHoursEnabled(true); }, true},
        {"quiet start", [&] { model->setQuietStartHour(22); }, true},
        {"quiet end", [&] { model->setQuietEndHour(6); }, true},
        {"update on quit", [&] { model->setUpdateOnQuit(false); }, false},
    };
    for (const auto &c : cases) {
        // Every pass refreshes the hold, so clearing it first shows whether one ran.
        model->setConditionWait(std::nullopt);
        c.assign();
        EXPECT_EQ(model->conditionWait().has_value(), c.runs) << c.name;
    }
}
