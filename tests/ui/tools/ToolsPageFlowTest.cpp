/*
 * Goes through whole flows of the Tools page: turning a manager on, updating a row, cancelling
 * one, repairing, and checking again after a wait. The page, card, row and notice presenters are
 * built over one tool center, so a call on one shows in what the others report. The work itself
 * runs asynchronously, so a test reads the state a call leaves at once and then waits for the
 * outcome with eventually.
 */
#include "ToolsFixture.h"
#include "ui/tools/BrokenToolsNoticePresenter.h"
#include "ui/tools/ToolCardPresenter.h"
#include "ui/tools/ToolEnableConfirmation.h"
#include "ui/tools/ToolRowPresenter.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using test::eventually;

namespace {

using M = ToolManagerID;

// The page, its cards and rows over the stand-in managers, as the user goes through them.
class ToolsPageFlow : public test::ToolsFixture
{
protected:
    ToolsPagePresenter page{center(), *model, tools.defaults};
    // Stands apart from the confirmation the page holds, so a test carries the waiting name across
    // by hand.
    ToolEnableConfirmation question{center()};
};

TEST_F(ToolsPageFlow, NpmTurnedOnIsCheckedAndItsRowUpdated)
{
    EXPECT_FALSE(page.anyManagerOn());
    page.setConfirming("npm");
    question.setPendingName(page.confirming());
    question.confirm();
    EXPECT_TRUE(page.anyManagerOn());

    ToolCardPresenter card(center(), M::npm);
    // Read before events run again, while npm is on but has no rows yet.
    EXPECT_EQ(card.statusText(), "checking…");
    EXPECT_EQ(card.bodyName(), "progress");
    // The first check starts once the confirmation is done.
    ASSERT_TRUE(
        eventually([&] { return center().states().value(M::npm).kind == ToolCenter::ManagerState::Kind::ready; }));
    EXPECT_EQ(card.rowIDs(), QStringList({"npm:cat", "npm:chai", "npm:dog"}));
    EXPECT_EQ(card.statusText(), "3 updates");

    ToolRowPresenter dog(center(), *model, card.visibleRows().at(2));
    EXPECT_EQ(dog.actionCaseName(), "update");
    dog.enqueue();
    EXPECT_EQ(dog.actionCaseName(), "queued");
    EXPECT_EQ(dog.statusState(), "queued");
    EXPECT_TRUE(eventually([&] { return dog.statusState() == QLatin1String("updated"); }));
    EXPECT_EQ(dog.actionCaseName(), "status");
    // Of the 3 rows listed, dog is done and no longer counts, which leaves 2.
    EXPECT_EQ(card.statusText(), "2 updates");
    EXPECT_EQ(tools.managers.installedVersion(test::ToolShelf::npm, "dog"), "2.0.0");
}

TEST_F(ToolsPageFlow, CancellingAQueuedRowReturnsItToIdle)
{
    turnOn({M::npm});
    ASSERT_TRUE(test::settled(center().check(M::npm)));
    ToolCardPresenter card(center(), M::npm);
    ASSERT_EQ(card.rowIDs().size(), 3);
    // Slow installs keep the run on the earlier rows, so the third is still queued when it is
    // cancelled.
    tools.managers.slowDown(test::ToolCommand::npmInstall, std::chrono::milliseconds(300));
    card.toggleAll();
    page.update();
    ToolRowPresenter last(center(), *model, card.visibleRows().at(2));
    EXPECT_EQ(last.actionCaseName(), "queued");
    last.cancel();
    EXPECT_EQ(last.actionCaseName(), "update");
    EXPECT_TRUE(last.selectable());
    // The installed version proves something only after the run has ended; before that, dog might
    // still have been updated later.
    EXPECT_TRUE(eventually([&] { return !center().worker(); }));
    EXPECT_EQ(tools.managers.installedVersion(test::ToolShelf::npm, "dog"), "1.0.1");
}

TEST_F(ToolsPageFlow, FixReadsFixingUntilTheRepairEnds)
{
    turnOn({M::homebrew});
    tools.managers.breakLinkage("wget");
    // No check runs here, so the finding is put into the center by hand to match the linkage just
    // broken.
    center().setBrokenTools({"wget"});
    BrokenToolsNoticePresenter notice(center(), *model);
    ASSERT_TRUE(page.showsBrokenNotice());
    EXPECT_EQ(notice.title(), "Fix wget");
    notice.fix();
    EXPECT_EQ(notice.title(), "Fixing");
    EXPECT_FALSE(notice.fixEnabled());
    EXPECT_TRUE(page.showsUpdateButton());
    EXPECT_FALSE(page.updateEnabled());
    // The end of the repair and the notice going away are waited for separately, since the first
    // need not bring the second at once.
    EXPECT_TRUE(eventually([&] { return !center().isRepairing(); }));
    EXPECT_TRUE(tools.idle());
    EXPECT_TRUE(eventually([&] { return !page.showsBrokenNotice(); }));
}

TEST_F(ToolsPageFlow, ShowingThePageChecksOnceHalfAnHourHasPassed)
{
    // With no manager on, showing the page must not call npm.
    page.appeared();
    drainEvents();
    EXPECT_TRUE(tools.managers.calls("npm").isEmpty());

    turnOn({M::npm});
    page.appeared();
    ASSERT_TRUE(eventually([&] { return center().lastChecked().has_value(); }));
    ASSERT_TRUE(tools.idle());
    // Counted once everything is idle, so a late call of the first check cannot pass for a second
    // check.
    const qsizetype calls = tools.managers.calls("npm").size();
    EXPECT_GT(calls, 0);

    tools.clock.advance(std::chrono::seconds(1799));
    page.appeared();
    drainEvents();
    EXPECT_EQ(tools.managers.calls("npm").size(), calls);

    // 1799 + 1 seconds make exactly 1800, and the check is already due at that value, not only
    // past it.
    tools.clock.advance(std::chrono::seconds(1));
    page.appeared();
    EXPECT_TRUE(eventually([&] { return tools.managers.calls("npm").size() > calls; }));
    EXPECT_TRUE(tools.idle());
}

} // namespace
