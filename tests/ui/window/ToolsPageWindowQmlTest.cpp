#include "WindowFixture.h"

#include "FoundationHarness.h"
#include "ui/tools/ToolsPageParts.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace quillmoss::test {
namespace {

// The window's root view on the Tools tab, over a host that makes the page's parts.
class ToolsPageWindowQml : public WindowFixture
{
protected:
    std::unique_ptr<QQuickItem> sheetView()
    {
        SheetHost::Stores withPages = stores();
        withPages.foundation = &harness.foundation;
        pageHost = std::make_unique<SheetHost>(withPages, std::make_unique<RecordingBadge>(launcher));
        QQmlComponent component(&harness.engine);
        component.setData(
            QByteArray(sheetViewQml).replace("SheetView { id: sheet;", "SheetView { id: sheet; pageHost: host;"),
            QUrl());
        return FoundationHarness::createItem(
            component, {{QStringLiteral("host"), QVariant::fromValue<QObject *>(pageHost.get())}});
    }

    static QList<QQuickItem *> found(QQuickItem *root, const std::function<bool(QQuickItem &)> &matches)
    {
        QList<QQuickItem *> items;
        for (QQuickItem *child : root->childItems()) {
            if (matches(*child))
                items.append(child);
            items += found(child, matches);
        }
        return items;
    }

    static QList<QQuickItem *> ofType(QQuickItem *root, const char *type)
    {
        return found(root,
                     [type](QQuickItem &item) { return QByteArray(item.metaObject()->className()).startsWith(type); });
    }

    static QList<QQuickItem *> named(QQuickItem *root, const char *name)
    {
        return found(root,
                     [name](QQuickItem &item) { return item.objectName() == QLatin1String(name) && item.isVisible(); });
    }

    FoundationHarness harness;
    std::unique_ptr<SheetHost> pageHost;
};

TEST_F(ToolsPageWindowQml, TheToolsTabShowsThePageWithTheWindowsCheckControl)
{
    const auto view = sheetView();
    ASSERT_TRUE(view);
    auto &window = *view->findChild<SheetViewPresenter *>(QString(), Qt::FindDirectChildrenOnly);
    window.setTab(SheetTab::tools);
    QCoreApplication::processEvents();
    const QList<QQuickItem *> pages = ofType(view.get(), "ToolsPage");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(ofType(view.get(), "PlaceholderPage").isEmpty());
    auto *parts = pages.first()->findChild<ToolsPageParts *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(parts);
    // Nothing on: the set-up view, and no controls to check or update.
    EXPECT_EQ(named(view.get(), "setUp").size(), 1);
    EXPECT_TRUE(named(view.get(), "toolControls").isEmpty());

    tools.setEnabledIDs({ToolManagerID::npm});
    ToolCenter::States states = tools.states();
    states[ToolManagerID::npm] = {ToolCenter::ManagerState::Kind::ready};
    tools.setStates(states);
    QCoreApplication::processEvents();
    EXPECT_TRUE(named(view.get(), "setUp").isEmpty());
    EXPECT_EQ(ofType(view.get(), "ToolManagerCard").size(), 1);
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
