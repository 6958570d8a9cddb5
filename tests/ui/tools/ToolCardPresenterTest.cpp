/*
 * Checks the text, layout parts and selection that a manager's card derives from the tool center,
 * and the wording and button state of the broken-tools notice. Tests put listings, row states and
 * a manager state into the shared center through the fixture, then read the presenters' getters.
 * One presenter serves a whole table of cases, so what one case leaves behind must be overwritten
 * or cleared by the next. Selection is compared as a whole set, because the center holds one
 * selection across managers.
 */
#include "ui/tools/ToolCardPresenter.h"
#include "ToolsFixture.h"
#include "ui/tools/BrokenToolsNoticePresenter.h"
#include "ui/tools/VisibleToolUpdates.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using test::namesOf;
using test::toolRow;

namespace {

using M = ToolManagerID;
using Kind = ToolCenter::ManagerState::Kind;
using Row = ToolCenter::RowState;

class ToolCard : public test::ToolsFixture
{
protected:
    // Runs after the members are built, so the card already exists when npm is turned on. With uv
    // on as well, a test can check that the npm card leaves another manager's rows alone.
    void SetUp() override { turnOn({M::npm, M::uv}); }

    ToolCardPresenter card{center(), M::npm};
};

TEST_F(ToolCard, TheQueryIsTrimmedOfBlanksAndMatchesNamesInAnyCase)
{
    QList<ToolUpdate> rows = npmRows({"git", "git-lfs", "lazygit", "node"});
    // Puts "git" in the summary of a row whose name lacks it. A search that also read summaries
    // would return node for the first query.
    rows[3].summary = QStringLiteral("git for node");
    list(M::npm, rows);
    const struct {
        const char *query;
        QStringList names;
    } cases[] = {
        {"  git  ", {"git", "git-lfs", "lazygit"}},
        {"\tGIT", {"git", "git-lfs", "lazygit"}},
        {"", {"git", "git-lfs", "lazygit", "node"}},
        {"   ", {"git", "git-lfs", "lazygit", "node"}},
        // Only names are searched; a line break is no blank.
        {"for node", {}},
        {"git\n", {}},
        {"1.0", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(namesOf(visibleToolUpdates(center(), M::npm, QString::fromUtf8(c.query))), c.names);
    }
    // The listing belongs to npm, so asking for pnpm with an empty query, which hides nothing,
    // still gives no rows.
    EXPECT_TRUE(visibleToolUpdates(center(), M::pnpm, {}).isEmpty());
}

TEST_F(ToolCard, StatusCountsTheRowsNotYetUpdated)
{
    // Unchecked reads as checking even with rows listed, while a check over known rows keeps their
    // count. Three rows with one updated leave "2 updates", and three of three updated read "up to
    // date". Missing and failed hide the count altogether.
    const struct {
        ToolCenter::ManagerState state;
        int rows;
        int updated;
        const char *text;
    } cases[] = {
        {{Kind::unchecked}, 0, 0, "checking…"},
        {{Kind::unchecked}, 2, 0, "checking…"},
        {{Kind::checking}, 0, 0, "checking…"},
        {{Kind::checking}, 3, 0, "3 updates"},
        {{Kind::ready}, 3, 1, "2 updates"},
        {{Kind::ready}, 2, 1, "1 update"},
        {{Kind::ready}, 3, 3, "up to date"},
        {{Kind::ready}, 0, 0, "up to date"},
        {{Kind::off}, 2, 0, "2 updates"},
        {{Kind::missing}, 2, 0, "not found"},
        {ToolCenter::ManagerState::failed("boom"), 2, 0, "couldn't check"},
    };
    const QStringList names = {"a", "b", "c"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the updated marks of earlier cases, which reuse the ids npm:a to npm:c. Marks
        // kept from the case with three of three updated would spoil the count of two expected
        // later for a manager that is off.
        center().setRowStates({});
        list(M::npm, npmRows(names.mid(0, c.rows)));
        for (int i = 0; i < c.updated; ++i)
            setRowState(QStringLiteral("npm:") + names.at(i), {Row::Kind::updated});
        setManagerState(M::npm, c.state);
        EXPECT_EQ(card.statusText(), QString::fromUtf8(c.text));
    }
}

TEST_F(ToolCard, StateCollapseAndRowsDecideTheParts)
{
    // Collapsing wins over state and rows. Otherwise the state picks the body, and rows alone
    // bring the checkbox and column titles, so a failed check with rows shows "failure" beside a
    // checkbox. Padding is 12 where the leading part is "none" and 16 elsewhere.
    const struct {
        ToolCenter::ManagerState state;
        bool collapsed;
        bool rows;
        const char *body;
        const char *leading;
        double padding;
        bool titles;
    } cases[] = {
        {{Kind::off}, false, false, "everything", "spacer", 16, false},
        {{Kind::off}, false, true, "rows", "checkbox", 16, true},
        {{Kind::unchecked}, false, false, "progress", "spacer", 16, false},
        {{Kind::unchecked}, false, true, "progress", "checkbox", 16, true},
        {{Kind::checking}, false, false, "progress", "spacer", 16, false},
        {{Kind::checking}, false, true, "rows", "checkbox", 16, true},
        {{Kind::missing}, false, false, "none", "none", 12, false},
        {{Kind::ready}, false, false, "none", "none", 12, false},
        {{Kind::ready}, false, true, "rows", "checkbox", 16, true},
        {ToolCenter::ManagerState::failed("npm broke"), false, false, "failure", "spacer", 16, false},
        {ToolCenter::ManagerState::failed("npm broke"), false, true, "failure", "checkbox", 16, true},
        {{Kind::ready}, true, true, "none", "none", 12, false},
        {{Kind::ready}, true, false, "none", "none", 12, false},
        {{Kind::checking}, true, true, "none", "none", 12, false},
        {{Kind::off}, true, false, "none", "none", 12, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.state.kind)) + (c.collapsed ? " collapsed" : "") + (c.rows ? " rows" : ""));
        list(M::npm, c.rows ? npmRows({"eslint"}) : QList<ToolUpdate>());
        setManagerState(M::npm, c.state);
        card.setCollapsed(c.collapsed);
        EXPECT_EQ(card.bodyName(), QString::fromUtf8(c.body));
        EXPECT_EQ(card.leadingName(), QString::fromUtf8(c.leading));
        EXPECT_EQ(card.verticalPadding(), c.padding);
        EXPECT_EQ(card.showsColumnTitles(), c.titles);
        EXPECT_EQ(card.showsInstallHint(), c.state.kind == Kind::missing);
    }
    // The table's last case left the card collapsed, and accessibleValue still says so below. The
    // three texts are filled in even though a collapsed card shows no body.
    setManagerState(M::npm, ToolCenter::ManagerState::failed("npm broke"));
    EXPECT_EQ(card.failureText(), "npm broke");
    EXPECT_EQ(card.progressText(), "Checking npm…");
    EXPECT_EQ(card.everythingText(), "Everything npm manages is up to date.");
    EXPECT_EQ(card.accessibleValue(), "collapsed");
}

TEST_F(ToolCard, RowsBusyUpdatingLeaveASpacerInsteadOfTheCheckbox)
{
    list(M::npm, npmRows({"a", "b"}));
    // Queued and updating rows can't be selected, so with both busy there is nothing to tick. Row
    // a stays queued from here on, which makes b alone decide: idle or failed brings the checkbox
    // back, updated removes it.
    setRowState("npm:a", {Row::Kind::queued});
    setRowState("npm:b", {Row::Kind::updating});
    EXPECT_EQ(card.leadingName(), "spacer");
    setRowState("npm:b", {Row::Kind::idle});
    EXPECT_EQ(card.leadingName(), "checkbox");
    setRowState("npm:b", Row::failed("no"));
    EXPECT_EQ(card.leadingName(), "checkbox");
    setRowState("npm:b", {Row::Kind::updated});
    EXPECT_EQ(card.leadingName(), "spacer");
}

TEST_F(ToolCard, SelectAllFlipsOnlyItsOwnSelectableRowsInOneAssignment)
{
    // "hidden-d" has no letter a, so the query "a" hides it, while "qa" matches but is queued
    // below. That covers a hidden row and a visible row that can't be selected.
    list(M::npm, npmRows({"a", "b", "c", "qa", "hidden-d"}));
    list(M::uv, {toolRow(M::uv, "black", "1", "2")});
    setRowState("npm:qa", {Row::Kind::queued});
    card.setQuery("a");
    EXPECT_EQ(card.rowIDs(), QStringList({"npm:a", "npm:qa"}));
    card.setQuery({});
    select({"npm:a", "npm:b", "uv:black"});
    EXPECT_FALSE(card.allSelected());

    // Counts change signals to show that the new selection is assigned whole. Ticking row by row
    // would signal twice on the first toggle, which adds npm:c and npm:hidden-d.
    int assignments = 0;
    QObject::connect(&center(), &ToolCenter::selectionChanged, [&] { ++assignments; });
    card.toggleAll();
    EXPECT_EQ(assignments, 1);
    EXPECT_TRUE(card.allSelected());
    EXPECT_EQ(center().selection(), ToolCenter::Selection({"npm:a", "npm:b", "npm:c", "npm:hidden-d", "uv:black"}));

    // With all selectable rows ticked the toggle clears them, but uv:black stays because it
    // belongs to another card.
    card.toggleAll();
    EXPECT_EQ(assignments, 2);
    EXPECT_EQ(center().selection(), ToolCenter::Selection({"uv:black"}));

    // A row the query hides keeps its tick either way; the queued row is never ticked.
    select({"npm:hidden-d"});
    // Only npm:a is both visible and selectable now, so it alone decides whether the next toggle
    // ticks or clears.
    card.setQuery("a");
    card.toggleAll();
    EXPECT_EQ(center().selection(), ToolCenter::Selection({"npm:a", "npm:hidden-d"}));
    card.toggleAll();
    EXPECT_EQ(center().selection(), ToolCenter::Selection({"npm:hidden-d"}));
}

class BrokenNotice : public test::ToolsFixture
{
protected:
    // The initialiser dereferences model, so the base fixture must have created it during
    // construction; doing so in SetUp would be too late.
    BrokenToolsNoticePresenter notice{center(), *model};
};

TEST_F(BrokenNotice, TitleAndDetailNameTheTools)
{
    // One tool is named in the title, more are counted. The detail switches to the plural at two,
    // and from three names on puts a comma before "and".
    const struct {
        QStringList broken;
        const char *title;
        const char *detail;
    } cases[] = {
        {{"wget"}, "Fix wget", "wget can't find a library it needs after these updates."},
        {{"wget", "curl"}, "Fix 2 tools", "wget and curl can't find libraries they need after these updates."},
        {{"a", "b", "c"}, "Fix 3 tools", "a, b, and c can't find libraries they need after these updates."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        center().setBrokenTools(c.broken);
        EXPECT_EQ(notice.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(notice.detail(), QString::fromUtf8(c.detail));
        EXPECT_TRUE(notice.fixEnabled());
    }
}

TEST_F(BrokenNotice, FixWaitsForRepairsAndUpdateRuns)
{
    center().setBrokenTools({"wget", "curl"});
    center().setIsRepairing(true);
    EXPECT_EQ(notice.title(), "Fixing");
    EXPECT_FALSE(notice.fixEnabled());

    center().setIsRepairing(false);
    // The task has an empty body, yet with it set as the worker the fix is disabled. The title
    // doesn't turn to "Fixing", which is kept for repairs.
    center().setWorker(TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; }));
    EXPECT_EQ(notice.title(), "Fix 2 tools");
    EXPECT_FALSE(notice.fixEnabled());
    // Calls fix directly, past the disabled button, to show that the method itself refuses to
    // start a repair during an update run.
    notice.fix();
    EXPECT_FALSE(center().isRepairing());
}

} // namespace
