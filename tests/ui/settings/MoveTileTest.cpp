/*
 * Clicks the export and import tiles in a drawn view and checks both the tile's state and the work
 * it starts. A click goes from the tile to the presenter, whose two callbacks start the move
 * centre's export or file choice as a task, and the centre's progress comes back as the tile's
 * busy state and text. The file panels are answered by the fixture's chooser, which also records
 * how often each was asked for.
 */
#include "FoundationHarness.h"
#include "core/TaskHandle.h"
#include "move/MoveCenterFixture.h"
#include "ui/settings/GeneralSettingsPresenter.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

// The move block's two tiles over a real move centre, drawn offscreen and clicked.
class MoveTileTest : public test::MoveCenterTest
{
protected:
    void show()
    {
        QQmlComponent component(&harness.engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Settings/MoveContent.qml")));
        // The width is set at creation because the view has no parent here to size it.
        view = test::FoundationHarness::createItem(
            component,
            {{QStringLiteral("general"), QVariant::fromValue<QObject *>(&general)}, {QStringLiteral("width"), 520}});
        ASSERT_TRUE(view);
        harness.render(*view);
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }

    QQuickItem *tile(const char *name) const { return view->findChild<QQuickItem *>(QString::fromLatin1(name)); }

    // Sends a real mouse click to the window instead of firing a signal, so a disabled tile
    // ignores it as it would for a user.
    void click(const char *name)
    {
        QQuickItem *item = tile(name);
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(view->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    test::FoundationHarness harness;
    // Takes the addresses and references of the fixture's model, history and centre; being members
    // of the base class, those outlive it.
    GeneralSettingsPresenter general{
        {.model = *model,
         .history = *history,
         .move = &center,
         .exportMoveFile = [this] { TaskHandle::start([this](CancelToken) { return center.exportMoveFile(); }); },
         .importMoveFile = [this] { TaskHandle::start([this](CancelToken) { return center.chooseFile(); }); }}};
    // Declared last, so it is destroyed before the presenter and the engine it uses.
    std::unique_ptr<QQuickItem> view;
};

} // namespace

TEST_F(MoveTileTest, AnExportClickBouncesAndStartsOneExportWhileTheBusyTileTakesNoClicks)
{
    // The stand-in npm is slow to list, so the export is still gathering at the second click.
    managers.slowDown(test::ToolCommand::npmList, 500ms);
    show();
    QQuickItem *exporting = tile("exportTile");
    ASSERT_TRUE(exporting);
    EXPECT_FALSE(exporting->property("busy").toBool());

    click("exportTile");
    // Read straight after the click, before the slowed export can end.
    EXPECT_TRUE(exporting->property("bouncing").toBool());
    EXPECT_TRUE(center.isExporting());
    EXPECT_TRUE(exporting->property("busy").toBool());
    EXPECT_FALSE(exporting->isEnabled());
    EXPECT_EQ(exporting->property("shownDetail").toString(), QStringLiteral("Gathering your apps and tools…"));
    // Lands on the disabled tile, so the count stays at 1 and no second export begins.
    click("exportTile");
    EXPECT_EQ(exporting->property("clicks").toInt(), 1);

    ASSERT_TRUE(test::eventually([&] { return !center.isExporting(); }));
    // One save panel for two clicks. It is counted after the export has ended, when a second
    // export would have shown up too.
    EXPECT_EQ(chooser.saveRequests.size(), 1);
    EXPECT_FALSE(exporting->property("busy").toBool());
    EXPECT_EQ(exporting->property("shownDetail").toString(),
              QStringLiteral("Save your apps, tools and settings to a file."));
}

TEST_F(MoveTileTest, AnImportClickOpensTheChooserAtOnceAndBouncesOnlyWhenMotionIsAllowed)
{
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        // Set before show(), so each round builds a new view under its own motion setting.
        harness.desktop.set({.reduceMotion = reduceMotion});
        // The chooser serves both rounds, so the first round's request is cleared to make the
        // count of 1 hold again.
        chooser.openRequests.clear();
        show();
        click("importTile");
        // Checked without waiting: the panel has to be asked for during the click itself.
        EXPECT_EQ(chooser.openRequests.size(), 1);
        EXPECT_EQ(tile("importTile")->property("clicks").toInt(), 1);
        // Reduced motion takes away the bounce but not the click: the count is 1 in both rounds,
        // and the tile bounces only in the first.
        EXPECT_EQ(tile("importTile")->property("bouncing").toBool(), !reduceMotion);
        EXPECT_FALSE(tile("importTile")->property("busy").toBool());
        // A cancelled panel leaves nothing to review.
        drainEvents();
        EXPECT_FALSE(center.pending());
        EXPECT_FALSE(center.isPresented());
    }
}
