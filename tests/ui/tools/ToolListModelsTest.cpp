/*
 * Checks that the tool list models report small row changes instead of rebuilding, and that row
 * presenters live and update along with their model. A signal log is attached once a model has its
 * starting content, so it records just the steps of the change under test. The later tests drive
 * the same models through the page and card presenters, where a change to the center has to reach
 * several lists at once. The last one repeats such changes under Qt's own model checker.
 */
#include "ToolsFixture.h"
#include "support/ModelSignalLog.h"
#include "ui/tools/ToolCardListModel.h"
#include "ui/tools/ToolCardPresenter.h"
#include "ui/tools/ToolManagerListModel.h"
#include "ui/tools/ToolRowListModel.h"
#include "ui/tools/ToolRowPresenter.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace quillmoss;
using test::toolRow;

namespace {

using Card = ToolCardListModel::Card;
using M = ToolManagerID;

// Gives the remaining fields fixed values, so two cards for one manager differ only in the
// collapsed flag. A "change" step in the table below can then come from nothing else.
Card card(const char *manager, bool collapsed = false)
{
    return {.id = manager,
            .query = {},
            .isCollapsed = collapsed,
            .canReorder = false,
            .canMoveUp = false,
            .canMoveDown = false,
            .colVersion = 106};
}

TEST(ToolCardListModel, FollowsTheCardsRowByRow)
{
    // Steps read "remove first-last", "move from>to", "insert first-last" and "change first-last",
    // with positions as they stand when the step runs. In "all at once", removing homebrew leaves
    // npm, pnpm; moving 1 to 0 gives pnpm, npm; uv goes in at 1; then pnpm at 0 changes to
    // collapsed. "Down one" is logged as npm moving up, since rows are pulled up into their wanted
    // place.
    const struct {
        const char *name;
        QList<Card> before;
        QList<Card> after;
        QStringList steps;
    } cases[] = {
        {"unchanged", {card("homebrew"), card("npm")}, {card("homebrew"), card("npm")}, {}},
        {"reorder",
         {card("homebrew"), card("npm"), card("uv")},
         {card("uv"), card("homebrew"), card("npm")},
         {"move 2>0"}},
        {"down one",
         {card("homebrew"), card("npm"), card("uv")},
         {card("npm"), card("homebrew"), card("uv")},
         {"move 1>0"}},
        {"front removed", {card("homebrew"), card("npm"), card("uv")}, {card("npm"), card("uv")}, {"remove 0-0"}},
        {"middle inserted",
         {card("homebrew"), card("uv")},
         {card("homebrew"), card("npm"), card("uv")},
         {"insert 1-1"}},
        {"collapsed", {card("homebrew"), card("npm")}, {card("homebrew"), card("npm", true)}, {"change 1-1"}},
        {"all at once",
         {card("homebrew"), card("npm"), card("pnpm")},
         {card("pnpm", true), card("uv"), card("npm")},
         {"remove 0-0", "move 1>0", "insert 1-1", "change 0-0"}},
        {"emptied", {card("homebrew"), card("npm")}, {}, {"remove 0-1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ToolCardListModel model;
        model.setCards(c.before);
        // Attached after the first setCards, so filling the model isn't logged.
        test::ModelSignalLog log(model);
        model.setCards(c.after);
        EXPECT_EQ(log.steps, c.steps);
        EXPECT_EQ(model.cards(), c.after);
        EXPECT_EQ(model.rowCount(), c.after.size());
    }
}

TEST(ToolRowListModel, FollowsTheRowIdsRowByRow)
{
    // Row ids follow the same steps as cards. Neighbouring rows are grouped, so filling an empty
    // list is one "insert 0-1" and not a reset.
    const struct {
        QStringList before;
        QStringList after;
        QStringList steps;
    } cases[] = {
        {{"npm:a", "npm:b"}, {"npm:a", "npm:b"}, {}},
        {{"npm:a", "npm:b", "npm:c"}, {"npm:c", "npm:a", "npm:b"}, {"move 2>0"}},
        {{"npm:a", "npm:b", "npm:c"}, {"npm:b", "npm:c"}, {"remove 0-0"}},
        {{"npm:a", "npm:c"}, {"npm:a", "npm:b", "npm:c"}, {"insert 1-1"}},
        {{}, {"npm:a", "npm:b"}, {"insert 0-1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before.join(',').toStdString() + " → " + c.after.join(',').toStdString());
        ToolRowListModel model;
        model.setRowIDs(c.before);
        test::ModelSignalLog log(model);
        model.setRowIDs(c.after);
        EXPECT_EQ(log.steps, c.steps);
        EXPECT_EQ(test::roleColumn(model, "rowId"), c.after);
    }
}

class ToolLists : public test::ToolsFixture
{
protected:
    ToolsPagePresenter page{center(), *model, tools.defaults};
};

TEST_F(ToolLists, AManagerTurnedOnLeavesTheOffListAndGainsACard)
{
    // Leaves npm, pnpm and uv in the off list, which puts pnpm at position 1 there.
    turnOn({M::homebrew});
    test::ModelSignalLog off(*page.offManagerModel());
    test::ModelSignalLog cards(*page.cardModel());
    test::ModelSignalLog managers(*page.managerModel());
    turnOn({M::homebrew, M::pnpm});
    EXPECT_EQ(off.steps, QStringList({"remove 1-1"}));
    // The new card goes in behind homebrew, and homebrew's own card reports a change too although
    // only pnpm was switched.
    EXPECT_EQ(cards.steps, QStringList({"insert 1-1", "change 0-0"}));
    // The manager list holds all four whether on or off, so turning on pnpm changes its row at
    // position 2 and inserts nothing.
    EXPECT_EQ(managers.steps, QStringList({"change 2-2"}));
    EXPECT_EQ(test::roleColumn(*page.offManagerModel(), "manager"), QStringList({"npm", "uv"}));
    EXPECT_EQ(test::roleColumn(*page.offManagerModel(), "displayName"), QStringList({"npm", "uv"}));
    EXPECT_EQ(test::roleColumn(*page.managerModel(), "displayName"), QStringList({"Homebrew", "npm", "pnpm", "uv"}));
}

TEST_F(ToolLists, AMovedCardIsMovedNotRebuilt)
{
    turnOn({M::homebrew, M::npm, M::uv});
    test::ModelSignalLog cards(*page.cardModel());
    page.move("uv", -1);
    EXPECT_EQ(test::roleColumn(*page.cardModel(), "manager"), QStringList({"homebrew", "uv", "npm"}));
    // Has to stop the test here, because first() needs a list that isn't empty.
    ASSERT_FALSE(cards.steps.isEmpty());
    // Only the first step is fixed. Change steps may follow the move, but a reset may not, as it
    // would make a view rebuild its delegates.
    EXPECT_EQ(cards.steps.first(), "move 2>1");
    EXPECT_FALSE(cards.steps.contains("reset"));
}

TEST_F(ToolLists, ACardsRowsFollowTheQuery)
{
    turnOn({M::npm});
    list(M::npm, npmRows({"cat", "chai", "dog"}));
    ToolCardPresenter card(center(), M::npm);
    test::ModelSignalLog rows(*card.rowModel());
    card.setQuery("c");
    // Cat and chai contain a c and stay untouched; dog at position 2 is the one row removed.
    EXPECT_EQ(rows.steps, QStringList({"remove 2-2"}));
    EXPECT_EQ(test::roleColumn(*card.rowModel(), "rowId"), card.rowIDs());
}

// The row presenter a card's delegate reads through the `row` role.
TEST_F(ToolLists, ARowFollowsItsLatestListing)
{
    turnOn({M::npm});
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.0.0")});
    ToolRowListModel rows;
    rows.setSources(center(), *model);
    rows.setRowIDs({"npm:eslint"});
    const QModelIndex first = rows.index(0);
    auto *row = qobject_cast<ToolRowPresenter *>(first.data(ToolRowListModel::RowRole).value<QObject *>());
    ASSERT_TRUE(row);
    // The model is the presenter's parent, so the presenter is deleted with the model and must not
    // be used after it.
    EXPECT_EQ(row->parent(), &rows);
    EXPECT_EQ(row->latest(), "9.0.0");
    // Reading the role again returns the same object, so a delegate isn't handed a new presenter
    // on each read.
    EXPECT_EQ(first.data(ToolRowListModel::RowRole).value<QObject *>(), row);

    // A new listing reaches the existing presenter in place; the pointer taken earlier stays
    // valid.
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.1.0")});
    EXPECT_EQ(row->latest(), "9.1.0");
    // A row no longer listed keeps what it showed last until its list goes.
    list(M::npm, {});
    EXPECT_EQ(row->latest(), "9.1.0");
    EXPECT_EQ(rows.presenterFor("npm:eslint"), row);
}

TEST_F(ToolLists, ARowWithoutAListingOrACentreHasNoPresenter)
{
    turnOn({M::npm});
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.0.0")});
    ToolRowListModel listed;
    listed.setSources(center(), *model);
    // Prettier isn't in npm's listing. The row still exists and gives its id, but its presenter is
    // null, so a reader of the role must allow for that.
    listed.setRowIDs({"npm:prettier"});
    EXPECT_FALSE(listed.index(0).data(ToolRowListModel::RowRole).value<QObject *>());
    EXPECT_EQ(listed.index(0).data(ToolRowListModel::RowIdRole).toString(), "npm:prettier");

    ToolRowListModel withoutCentre;
    withoutCentre.setRowIDs({"npm:eslint"});
    EXPECT_FALSE(withoutCentre.index(0).data(ToolRowListModel::RowRole).value<QObject *>());
    // Looks for children as well, since a presenter could have been created without being
    // returned.
    EXPECT_TRUE(withoutCentre.findChildren<ToolRowPresenter *>().isEmpty());
}

TEST_F(ToolLists, EveryListPassesTheModelTester)
{
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    ToolCardPresenter card(center(), M::npm);
    // Fatal mode aborts the process on the first inconsistent signal, so the calls below are
    // checks in themselves even where no expectation follows.
    QAbstractItemModelTester cards(page.cardModel(), Mode::Fatal);
    QAbstractItemModelTester managers(page.managerModel(), Mode::Fatal);
    QAbstractItemModelTester off(page.offManagerModel(), Mode::Fatal);
    QAbstractItemModelTester rows(card.rowModel(), Mode::Fatal);
    turnOn({M::npm, M::uv});
    list(M::npm, npmRows({"cat", "chai", "dog"}));
    card.setQuery("c");
    page.move("uv", -1);
    page.setQuery("zz");
    turnOn({M::homebrew});
    card.setQuery("");
    // The page's query is still "zz", which matches none of the three names. The card has its own
    // query, and clearing that brings all rows back.
    EXPECT_EQ(card.rowModel()->rowCount(), 3);
    // turnOn replaces the set of managers that are on, so homebrew alone is on now and the other
    // three are off.
    EXPECT_EQ(page.offManagerModel()->rowCount(), 3);
}

} // namespace
