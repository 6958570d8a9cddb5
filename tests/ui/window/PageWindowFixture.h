#pragma once

#include "WindowFixture.h"

#include "FoundationHarness.h"
#include "model/QuillmossModel.h"

#include <QQmlComponent>
#include <QQuickItem>

#include <memory>

namespace quillmoss::test {

// The main window with its built pages, as the app's content declares it.
class PageWindowFixture : public WindowFixture
{
protected:
    // The main window with its pages, over the harness's foundation.
    std::unique_ptr<QQuickItem> sheetView() { return mainWindow(harness.engine, &harness.foundation); }

    // The items of `root` whose QML type starts with `type`, depth first.
    static QList<QQuickItem *> itemsOf(QQuickItem *root, const char *type)
    {
        QList<QQuickItem *> found;
        for (QQuickItem *child : root->childItems()) {
            if (QByteArray(child->metaObject()->className()).startsWith(type))
                found.append(child);
            found += itemsOf(child, type);
        }
        return found;
    }

    // The same among the items on show: the pages kept out of sight and what they hold are left out.
    static QList<QQuickItem *> shownItemsOf(QQuickItem *root, const char *type)
    {
        QList<QQuickItem *> found;
        for (QQuickItem *child : root->childItems()) {
            if (!child->isVisible())
                continue;
            if (QByteArray(child->metaObject()->className()).startsWith(type))
                found.append(child);
            found += shownItemsOf(child, type);
        }
        return found;
    }

    // The same but for the pages kept out of sight: hidden bars and sheets still count.
    static QList<QQuickItem *> itemsBesideHiddenPages(QQuickItem *root, const char *type)
    {
        QList<QQuickItem *> found;
        for (QQuickItem *child : root->childItems()) {
            if (child->property("pageShown") == QVariant(false))
                continue;
            if (QByteArray(child->metaObject()->className()).startsWith(type))
                found.append(child);
            found += itemsBesideHiddenPages(child, type);
        }
        return found;
    }

    // The row under `root` that the window scrolls to for `id`, as the window looks for it.
    static QQuickItem *rowWithScrollID(QQuickItem &root, const QString &id)
    {
        for (QQuickItem *child : root.childItems()) {
            if (child->property("scrollID").toString() == id)
                return child;
            if (QQuickItem *found = rowWithScrollID(*child, id))
                return found;
        }
        return nullptr;
    }

    // How far the middle of the row for `id` lies from the middle of the page's viewport.
    static double offsetFromMiddle(QQuickItem &view, const QString &id)
    {
        auto *scroller = view.findChild<QQuickItem *>(QStringLiteral("pageScroller"));
        QQuickItem *row = rowWithScrollID(view, id);
        if (!scroller || !row)
            return std::numeric_limits<double>::infinity();
        return row->mapToItem(scroller, QPointF(0, row->height() / 2)).y() - scroller->height() / 2;
    }

    // The window shown at a size whose page is shorter than its content, on `tab`, over `count`
    // pending updates of "com.example.app01" and on; none when it cannot be made.
    std::unique_ptr<QQuickItem> shownWithPending(int count, SheetTab tab)
    {
        QStringList ids;
        for (int i = 1; i <= count; ++i)
            ids.append(QStringLiteral("com.example.app%1").arg(i, 2, 10, QChar(u'0')));
        setPending(ids);
        model->setPhase(QuillmossModel::Phase::ready);
        std::unique_ptr<QQuickItem> view = sheetView();
        if (!view)
            return view;
        view->setSize({1100, 700});
        harness.render(*view);
        windowOf(*view).setTab(tab);
        return view;
    }

    FoundationHarness harness;
};

} // namespace quillmoss::test
