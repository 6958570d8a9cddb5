#include "PageWindowFixture.h"

#include "ui/tools/ToolsPagePresenter.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>

#include <memory>

namespace quillmoss::test {
namespace {

// The window's root view on the Tools tab, over the window's context.
class ToolsPageWindowQml : public PageWindowFixture
{
protected:
    // The visible items under `root` named `name`.
    static QList<QQuickItem *> named(QQuickItem *root, const char *name)
    {
        QList<QQuickItem *> items;
        for (QQuickItem *child : root->childItems()) {
            if (child->objectName() == QLatin1String(name) && child->isVisible())
                items.append(child);
            items += named(child, name);
        }
        return items;
    }
};

TEST_F(ToolsPageWindowQml, TheToolsTabShowsThePageWithTheWindowsCheckControl)
{
    const auto view = sheetView();
    ASSERT_TRUE(view);
    windowOf(*view).setTab(SheetTab::Tools);
    QCoreApplication::processEvents();
    const QList<QQuickItem *> pages = itemsOf(view.get(), "ToolsPage");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(itemsOf(view.get(), "PlaceholderPage").isEmpty());
    auto *page = pages.first()->findChild<ToolsPagePresenter *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isReady());
    // Nothing on: the set-up view, and no controls to check or update.
    EXPECT_EQ(named(view.get(), "setUp").size(), 1);
    EXPECT_TRUE(named(view.get(), "toolControls").isEmpty());

    tools.setEnabledIDs({ToolManagerID::npm});
    ToolCenter::States states = tools.states();
    states[ToolManagerID::npm] = {ToolCenter::ManagerState::Kind::ready};
    tools.setStates(states);
    // The cards are a list, which makes its delegates when a window lays it out.
    harness.render(*view);
    EXPECT_TRUE(named(view.get(), "setUp").isEmpty());
    EXPECT_EQ(itemsOf(view.get(), "ToolManagerCard").size(), 1);
    const QList<QQuickItem *> check = named(view.get(), "toolsCheckControl");
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check.first()->property("stamp").toString(), "Not checked yet");
    EXPECT_EQ(check.first()->property("busyLabel").toString(), "Checking tools");

    // With QUILLMOSS_SCREENSHOTS naming a folder, the tab is written there for review.
    view->setSize(QSizeF(1180, 744));
    const QImage shot = harness.render(*view);
    const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("window-tools-light.png"))));
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
