#pragma once

#include "RecordingClipboard.h"
#include "ToolsFixture.h"
#include "core/Clock.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace quillmoss::test {

// The Tools page drawn whole over the fixture's tool center and model, with a clipboard that
// records.
class ToolsViewsFixture : public ToolsFixture
{
protected:
    ToolsViewsFixture() { ui.runMotionOn(tools.clock); }

    // The rows the test listed stay: showing the page checks only when the last check is old.
    std::unique_ptr<QQuickItem> showPage(int width = 980)
    {
        center().setLastChecked(tools.clock.now());
        QQmlComponent component(&ui.engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Tools/ToolsPage.qml")));
        // The page holds its presenter, as the window's page does.
        auto presenter = std::make_unique<ToolsPagePresenter>(center(), *model, tools.defaults, &ui.foundation,
                                                              &clipboard, &tools.clock);
        std::unique_ptr<QQuickItem> page =
            FoundationHarness::createItem(component, {{"presenter", QVariant::fromValue<QObject *>(presenter.get())}});
        if (!page)
            return page;
        presenter.release()->setParent(page.get());
        page->setWidth(width);
        page->setHeight(std::max(600.0, page->implicitHeight()));
        ui.render(*page);
        settleMotion(*page);
        return page;
    }

    // Lets bindings, loaders and posted calls settle and the cards drop in, then draws again.
    void settleMotion(QQuickItem &page)
    {
        ui.passFrames(std::chrono::milliseconds(700));
        page.setHeight(std::max(600.0, page.implicitHeight()));
        page.window()->resize(int(page.width()), int(page.height()));
        page.window()->grabWindow();
        drainEvents();
    }
    void redraw(QQuickItem &page) { settleMotion(page); }

    static void collect(QQuickItem &root, const QString &name, QList<QQuickItem *> &found)
    {
        for (QQuickItem *child : root.childItems()) {
            if (child->objectName() == name && child->isVisible())
                found.append(child);
            collect(*child, name, found);
        }
    }

    // The visible items named `name` under `root`, in drawing order.
    static QList<QQuickItem *> named(QQuickItem &root, const QString &name)
    {
        QList<QQuickItem *> found;
        collect(root, name, found);
        return found;
    }

    // The presenter the page declares.
    static ToolsPagePresenter &presenterOf(QQuickItem &page)
    {
        return *page.findChild<ToolsPagePresenter *>(QString(), Qt::FindDirectChildrenOnly);
    }

    static QQuickItem *onlyNamed(QQuickItem &root, const QString &name)
    {
        const QList<QQuickItem *> found = named(root, name);
        return found.size() == 1 ? found.first() : nullptr;
    }

    // Where `item` starts and ends along the page.
    static double leftOf(QQuickItem &item, QQuickItem &page) { return item.mapToItem(&page, QPointF(0, 0)).x(); }
    static double rightOf(QQuickItem &item, QQuickItem &page)
    {
        return item.mapToItem(&page, QPointF(item.width(), 0)).x();
    }

    static void click(QQuickItem &item)
    {
        const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
        QTest::mouseClick(item.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    RecordingClipboard clipboard;
};

} // namespace quillmoss::test
