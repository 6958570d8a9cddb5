#include "ui/menubar/UpdateQueueActions.h"
#include "support/QueueFixture.h"
#include "ui/menubar/AutopilotPausePresenter.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The queue with its automatic parts, as the app sets them, over the fixture's own apps.
class UpdateQueueActionsTest : public QueueFixture
{
protected:
    UpdateQueueActionsTest()
    {
        queue->setAutoParts({.defaults = defaults,
                             .runningApps = runningApps,
                             .conditions = installConditions,
                             .isHelperCurrent = [] { return false; },
                             .zone = QTimeZone::utc()});
    }
};

} // namespace

// The pause control over the program's own queue: a pause until resumed reads as one and is
// stored; "Resume" ends it and forgets the stored end.
TEST_F(UpdateQueueActionsTest, APauseUntilResumedEndsOnlyWithResume)
{
    UpdateQueueActions actions(*queue);
    AutopilotPausePresenter pause({.model = *model, .queue = actions, .clock = clock, .zone = QTimeZone::utc()});
    EXPECT_FALSE(pause.paused());
    pause.pause(2);
    EXPECT_TRUE(pause.paused());
    EXPECT_TRUE(actions.isPausedUntilResumed());
    EXPECT_EQ(pause.pausedText(), u"Paused until you resume"_s);
    EXPECT_TRUE(defaults.value(u"autoPausedUntil"_s).has_value());
    clock.advance(std::chrono::hours(24 * 400));
    drainEvents();
    EXPECT_TRUE(pause.paused());

    pause.resume();
    EXPECT_FALSE(pause.paused());
    EXPECT_FALSE(model->autoPausedUntil().has_value());
    EXPECT_FALSE(defaults.value(u"autoPausedUntil"_s).has_value());
}

// An hour's pause ends by itself; the control shows the menu again once the end has passed.
TEST_F(UpdateQueueActionsTest, AnHoursPauseEndsByItself)
{
    UpdateQueueActions actions(*queue);
    AutopilotPausePresenter pause({.model = *model, .queue = actions, .clock = clock, .zone = QTimeZone::utc()});
    pause.pause(0);
    EXPECT_TRUE(pause.paused());
    EXPECT_FALSE(actions.isPausedUntilResumed());
    clock.advance(std::chrono::seconds(3601));
    drainEvents();
    EXPECT_FALSE(pause.paused());
}
