/*
 * Draws the Tools page and checks what only the finished scene can show: aligned columns,
 * shortened text, clicks, spoken names and motion. A test fills the tool center first, shows the
 * page, and then finds items by object name; the lookup by named and onlyNamed sees visible items
 * only. After a click or a state change the scene has to be redrawn or given frames before it is
 * measured, because positions, heights and opacities move over time. Motion runs on the fixture's
 * clock, so a test chooses the moment at which it looks.
 */
#include "ToolsViewsFixture.h"
#include "tools/ToolFailureText.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <QAccessible>
#include <QPointF>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace quillmoss;
using test::toolRow;

namespace {

using M = ToolManagerID;
using Row = ToolCenter::RowState;

// Returns what a screen reader would be told. An item with no accessible interface gives an empty
// string, so the comparison fails instead of the test crashing.
QString spoken(QQuickItem &item, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&item);
    return face ? face->text(text) : QString();
}

class ToolsViews : public test::ToolsViewsFixture
{};

TEST_F(ToolsViews, EveryCardsColumnsLineUp)
{
    turnOn({M::homebrew, M::npm, M::pnpm, M::uv});
    // The rows are made unlike on purpose: one carries a risk and a summary, one is queued and one
    // has failed. Columns that took their width from their content would drift apart here.
    ToolUpdate risky = toolRow(M::homebrew, "postgresql@16", "16.2", "16.3");
    risky.risk = ToolRisk::service;
    risky.summary = QStringLiteral("Object-relational database system");
    list(M::homebrew, {risky, toolRow(M::homebrew, "wget", "1.24.5", "1.25.0")});
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.0.0"), toolRow(M::npm, "typescript", "5.4.5", "5.5.0")});
    list(M::pnpm, {toolRow(M::pnpm, "is-positive", "1.0.0", "3.1.0")});
    list(M::uv, {toolRow(M::uv, "black", "24.2.0", "24.3.0")});
    setRowState("npm:eslint", {Row::Kind::queued});
    setRowState("uv:black", Row::failed("The update did not finish."));
    const auto page = showPage();
    ASSERT_TRUE(page);

    const QList<QQuickItem *> installedTitles = named(*page, "installedTitle");
    const QList<QQuickItem *> availableTitles = named(*page, "availableTitle");
    // These counts guard the indexing below: four cards, and 2 + 2 + 1 + 1 = 6 rows.
    ASSERT_EQ(installedTitles.size(), 4);
    ASSERT_EQ(availableTitles.size(), 4);
    const double installedAt = leftOf(*installedTitles.first(), *page);
    const double availableAt = leftOf(*availableTitles.first(), *page);
    const QList<QQuickItem *> installed = named(*page, "installedVersion");
    const QList<QQuickItem *> offered = named(*page, "offeredVersion");
    const QList<QQuickItem *> tags = named(*page, "tagCell");
    const QList<QQuickItem *> actions = named(*page, "actionCell");
    ASSERT_EQ(installed.size(), 6);
    ASSERT_EQ(offered.size(), 6);
    ASSERT_EQ(tags.size(), 6);
    ASSERT_EQ(actions.size(), 6);
    for (QQuickItem *title : installedTitles)
        EXPECT_DOUBLE_EQ(leftOf(*title, *page), installedAt);
    for (QQuickItem *title : availableTitles)
        EXPECT_DOUBLE_EQ(leftOf(*title, *page), availableAt);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(leftOf(*installed[i], *page), installedAt);
        EXPECT_DOUBLE_EQ(leftOf(*offered[i], *page), availableAt);
        EXPECT_DOUBLE_EQ(leftOf(*tags[i], *page), leftOf(*tags.first(), *page));
        // Action cells are compared by their right edge, the others by their left.
        EXPECT_DOUBLE_EQ(rightOf(*actions[i], *page), rightOf(*actions.first(), *page));
        // Both widths come from the page presenter, so the cards share them and do not measure
        // their own rows.
        EXPECT_DOUBLE_EQ(tags[i]->width(), presenterOf(*page).tagColumnWidth());
        EXPECT_DOUBLE_EQ(actions[i]->width(), presenterOf(*page).actionColumnWidth());
    }
    // Tool names start where the cards' title buttons start, past the box or, on the queued
    // row, a spacer of its width.
    const QList<QQuickItem *> names = named(*page, "toolName");
    const QList<QQuickItem *> titles = named(*page, "titleButton");
    ASSERT_EQ(names.size(), 6);
    ASSERT_EQ(titles.size(), 4);
    for (QQuickItem *name : names)
        EXPECT_DOUBLE_EQ(leftOf(*name, *page), leftOf(*titles.first(), *page));
    for (QQuickItem *title : titles)
        EXPECT_DOUBLE_EQ(leftOf(*title, *page), leftOf(*titles.first(), *page));
    EXPECT_TRUE(ui.warnings.isEmpty()) << test::describe(ui.warnings).toStdString();
}

TEST_F(ToolsViews, LongInstalledVersionShrinksThenElides)
{
    struct Case {
        const char *installed;
        bool shrinks;
        bool elides;
    };
    // A version a little too long only shrinks, but the foundation's text is cut short a few
    // tenths of a point before it fits, so only both ends are told here.
    const Case cases[] = {
        {"1.0.0", false, false},
        {"2024.11.05-nightly.build.1234567", true, true},
    };
    turnOn({M::npm});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.installed);
        list(M::npm, {toolRow(M::npm, "eslint", c.installed, "99.0.0")});
        // The page is built anew for each case and destroyed at the end of the pass.
        const auto page = showPage();
        ASSERT_TRUE(page);
        QQuickItem *version = onlyNamed(*page, "installedVersion");
        ASSERT_TRUE(version);
        EXPECT_EQ(version->width(), ToolsPagePresenter::versionColumnWidth);
        const double shrink = version->property("shrink").toDouble();
        // The long version is drawn at 0.78 of its size and is still elided, so the text first
        // gives way in size and then in length; "1.0.0" keeps its full size in the same column.
        EXPECT_DOUBLE_EQ(shrink, c.shrinks ? 0.78 : 1.0);
        auto *label = version->property("label").value<QQuickItem *>();
        ASSERT_TRUE(label);
        // Whether the text was cut is known to the inner label, not to the cell around it.
        EXPECT_EQ(label->property("truncated").toBool(), c.elides);
    }
}

TEST_F(ToolsViews, FailedNpmRowOffersItsCommandWholeOnTheClipboard)
{
    struct Case {
        const char *name;
        bool elided;
    };
    const Case cases[] = {
        {"typescript", false},
        {"@someorganisation/an-exceedingly-long-package-name-that-goes-on-and-on-and-on-and-on-well-past-"
         "the-width-of-any-row",
         true},
    };
    turnOn({M::npm});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolUpdate row = toolRow(M::npm, c.name, "5.4.5", "5.5.0");
        list(M::npm, {row});
        const QString message = failureText(QStringLiteral("EACCES"), M::npm, row.name);
        const QString command = QStringLiteral("sudo npm install -g %1@5.5.0").arg(row.name);
        // Ties the expected text to the function that derives the command from the failure
        // message. If the two differ, the checks on the view would mean nothing, so the test stops
        // here.
        ASSERT_EQ(npmAdminCommand(row, message), command);
        setRowState(row.id(), Row::failed(message));
        // The clipboard belongs to the fixture and still holds the command copied in the previous
        // case.
        clipboard.texts.clear();
        const auto page = showPage();
        ASSERT_TRUE(page);

        QQuickItem *elided = onlyNamed(*page, "elidedCommand");
        QQuickItem *selectable = onlyNamed(*page, "selectableCommand");
        // A command that fits is shown by one item and a longer one by another. Only one of the
        // two may be visible, and onlyNamed returns null for the hidden one.
        if (c.elided) {
            ASSERT_TRUE(elided);
            EXPECT_FALSE(selectable);
            EXPECT_TRUE(elided->property("truncated").toBool());
            // Cutting in the middle keeps both ends in sight: "sudo npm install" at the start and
            // the version at the end.
            EXPECT_EQ(elided->property("elide").toInt(), int(Qt::ElideMiddle));
        } else {
            ASSERT_TRUE(selectable);
            EXPECT_FALSE(elided);
            EXPECT_EQ(selectable->property("text").toString(), command);
        }
        QQuickItem *copy = onlyNamed(*page, "copyButton");
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->property("text").toString(), "Copy");
        click(*copy);
        // The copy is the complete command in both cases, even where the row shows it cut.
        EXPECT_EQ(clipboard.texts, QStringList({command}));
        EXPECT_EQ(copy->property("text").toString(), "Copied");
        EXPECT_EQ(onlyNamed(*page, "secondLine")->property("text").toString(), message);
    }
}

TEST_F(ToolsViews, TitleButtonSpeaksTheManagerAndWhetherItIsOpen)
{
    turnOn({M::npm});
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.0.0")});
    const auto page = showPage();
    ASSERT_TRUE(page);
    QQuickItem *title = onlyNamed(*page, "titleButton");
    ASSERT_TRUE(title);
    EXPECT_EQ(spoken(*title, QAccessible::Name), "npm");
    EXPECT_EQ(spoken(*title, QAccessible::Description), "expanded");

    click(*title);
    // Lets the card finish closing; until then its rows may still be in the scene.
    redraw(*page);
    EXPECT_EQ(tools.defaults.stringValue(QString::fromLatin1(ToolsPagePresenter::collapsedKey)), "npm");
    // The same item is asked again, so the title button must survive the collapse and update its
    // description.
    EXPECT_EQ(spoken(*title, QAccessible::Description), "collapsed");
    EXPECT_TRUE(named(*page, "toolName").isEmpty());
}

// A card closed over rows is only its header, whether it opened closed or was closed by a click.
TEST_F(ToolsViews, ACollapsedCardKeepsNoRoomForItsRows)
{
    turnOn({M::homebrew, M::npm, M::pnpm});
    // A card without rows serves as the measure for a bare header, so no height in points has to
    // be written down.
    list(M::homebrew, {});
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.0.0")});
    list(M::pnpm, {toolRow(M::pnpm, "is-positive", "1.0.0", "3.1.0")});
    // Stored before the page is shown, so the pnpm card opens already closed; npm is closed later
    // by a click and must reach the same height.
    tools.defaults.setString(QString::fromLatin1(ToolsPagePresenter::collapsedKey), QStringLiteral("homebrew,pnpm"));
    const auto page = showPage();
    ASSERT_TRUE(page);
    QQuickItem *empty = onlyNamed(*page, "card_homebrew");
    QQuickItem *closed = onlyNamed(*page, "card_pnpm");
    QQuickItem *open = onlyNamed(*page, "card_npm");
    ASSERT_TRUE(empty && closed && open);
    EXPECT_DOUBLE_EQ(closed->height(), empty->height());
    EXPECT_GT(open->height(), empty->height());

    const QList<QQuickItem *> titles = named(*open, "titleButton");
    ASSERT_EQ(titles.size(), 1);
    click(*titles.first());
    redraw(*page);
    EXPECT_DOUBLE_EQ(open->height(), empty->height());
}

TEST_F(ToolsViews, StatusCellSpeaksTheToolAndItsState)
{
    struct Case {
        Row state;
        const char *spoken;
    };
    const Case cases[] = {
        {{Row::Kind::queued}, "eslint queued"},
        {{Row::Kind::updating}, "eslint updating"},
        {{Row::Kind::updated}, "eslint updated"},
    };
    turnOn({M::npm});
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.0.0")});
    // One page serves all the states, so each pass also tests that a row already drawn changes
    // over to the next state.
    const auto page = showPage();
    ASSERT_TRUE(page);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spoken);
        setRowState("npm:eslint", c.state);
        redraw(*page);
        QQuickItem *status = onlyNamed(*page, "rowStatus");
        ASSERT_TRUE(status);
        EXPECT_EQ(spoken(*status, QAccessible::Name), c.spoken);
        // Only a queued row can be taken out again.
        EXPECT_EQ(onlyNamed(*page, "cancelButton") != nullptr, c.state.kind == Row::Kind::queued);
        // A row that is queued, updating or updated cannot be ticked, so no checkbox is visible.
        EXPECT_TRUE(named(*page, "rowCheckbox").isEmpty());
    }
}

// How much of `item` shows: its opacity and that of everything it lies in.
double shownOpacity(const QQuickItem &item)
{
    double opacity = 1;
    // An item's own opacity ignores its parents: an item at 1 inside one at 0.5 would report 1,
    // while the product gives 0.5.
    for (const QQuickItem *at = &item; at; at = at->parentItem())
        opacity *= at->opacity();
    return opacity;
}

// A card that goes stays while it fades out and the cards after it move up into its room; the
// Update button and the run's progress cross-fade when a run starts. Each is halfway at some
// frame, and done a few frames after its motion's length.
TEST_F(ToolsViews, ALeavingCardAndTheUpdateSwapFadeThroughTheirMiddle)
{
    turnOn({M::homebrew, M::npm, M::pnpm});
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.0.0")});
    const auto page = showPage();
    ASSERT_TRUE(page);
    QQuickItem *leaving = onlyNamed(*page, "card_npm");
    QQuickItem *after = onlyNamed(*page, "card_pnpm");
    QQuickItem *update = onlyNamed(*page, "updateButton");
    // Looked up without regard to visibility: before a run this button is hidden, and onlyNamed
    // would not find it.
    QQuickItem *progress = test::findNamedItem(*page, QStringLiteral("progressButton"));
    ASSERT_TRUE(leaving && after && update && progress);
    const double afterWasAt = after->mapToItem(page.get(), QPointF(0, 0)).y();
    const double leavingAt = leaving->mapToItem(page.get(), QPointF(0, 0)).y();

    // The card leaves and the run starts before any frame passes, so one look at 96 ms catches
    // both motions under way.
    turnOn({M::homebrew, M::pnpm});
    center().setWorker(TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; }));
    ui.passFrames(std::chrono::milliseconds(96));
    // It has to be the very item from before, fading out, not a new one made under the same name.
    ASSERT_EQ(onlyNamed(*page, "card_npm"), leaving);
    EXPECT_GT(shownOpacity(*leaving), 0.05);
    EXPECT_LT(shownOpacity(*leaving), 0.95);
    const double afterNow = after->mapToItem(page.get(), QPointF(0, 0)).y();
    // The 10 points on either side rule out both a card that has not moved yet and one that has
    // already jumped to its place.
    EXPECT_LT(afterNow, afterWasAt - 10);
    EXPECT_GT(afterNow, leavingAt + 10);
    // During the swap both are visible at once and neither is fully shown or gone.
    for (QQuickItem *swapping : {update, progress}) {
        EXPECT_TRUE(swapping->isVisible());
        EXPECT_GT(swapping->opacity(), 0.05);
        EXPECT_LT(swapping->opacity(), 0.95);
    }

    ui.passFrames(std::chrono::milliseconds(500));
    EXPECT_TRUE(named(*page, "card_npm").isEmpty());
    // The card below ends exactly where the leaving one stood, so no gap remains.
    EXPECT_DOUBLE_EQ(after->mapToItem(page.get(), QPointF(0, 0)).y(), leavingAt);
    EXPECT_FALSE(update->isVisible());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->opacity(), 1);
    EXPECT_TRUE(ui.warnings.isEmpty()) << test::describe(ui.warnings).toStdString();
}

// Cards that leave one soon after another: once both are gone, the list is as tall as the cards
// that stay, with no room held for the ones that left.
TEST_F(ToolsViews, CardsLeavingOneAfterAnotherGiveBackTheirRoom)
{
    turnOn({M::homebrew, M::npm, M::pnpm});
    const auto page = showPage();
    ASSERT_TRUE(page);
    QQuickItem *cards = test::findNamedItem(*page, QStringLiteral("toolCards"));
    ASSERT_TRUE(cards);

    turnOn({M::homebrew, M::pnpm});
    // Short enough that the second card starts to leave while the first is still on its way out.
    ui.passFrames(std::chrono::milliseconds(100));
    turnOn({M::homebrew});
    ui.passFrames(std::chrono::milliseconds(800));
    EXPECT_TRUE(named(*page, "card_npm").isEmpty());
    EXPECT_TRUE(named(*page, "card_pnpm").isEmpty());
    // Without this, a list that had shrunk to nothing would pass the comparisons below as 0 equal
    // to 0.
    EXPECT_GT(cards->height(), 0);
    EXPECT_DOUBLE_EQ(cards->height(), cards->property("contentHeight").toDouble());
    // The item around the list must give the room back as well, or empty space would stay below
    // the last card.
    EXPECT_DOUBLE_EQ(cards->parentItem()->height(), cards->height());
    EXPECT_TRUE(ui.warnings.isEmpty()) << test::describe(ui.warnings).toStdString();
}

} // namespace
