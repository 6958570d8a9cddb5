/*
 * Runs the whole Apps list in an active window, over thirty apps that are all behind, to test what
 * single rows cannot show: keyboard focus, building rows in portions, and revealing or searching
 * for apps. SetUp fills the model and makes the list model, and show then wraps the view in a page
 * that scrolls. The tests act through the keyboard, the scroll position or the models and watch
 * rowCount, which starts at 14 and grows on scrolling or on a reveal.
 */
#include "FoundationHarness.h"
#include "InventoryFixture.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace quillmoss::test {
namespace {

// The Apps page's list as the page shows it, scrolling with a page of its own in a window of its
// own, over a real model.
class InventoryViewQml : public InventoryFixture
{
protected:
    void SetUp() override
    {
        QList<AppRecord> records;
        // Names are padded to two digits, IDs are not: 2 gives com.app2 and "App 02". Sorting by
        // name thus follows the numbers, and a search for "App 2" fits App 20 to App 29 but not
        // App 02.
        for (int i = 1; i <= 30; ++i)
            records.append(
                behind(QStringLiteral("com.app%1").arg(i), QStringLiteral("App %1").arg(i, 2, 10, QChar(u'0'))));
        list(records);
        inventory = makeList();
    }

    // Returns null when the QML cannot be created. The caller owns the view and must drop it
    // before the fixture goes, because it points to inventory and was made by the harness's
    // engine; a local in the test does so.
    std::unique_ptr<QQuickItem> show(bool focusOnAppear = false)
    {
        QQmlComponent component(&harness.engine);
        // The page is 500 high and takes its content height from the list, so the list itself does
        // not scroll. The aliases let tests set the list and reach the search field from the outer
        // item.
        component.setData(R"(
import QtQuick
import Quillmoss.Pages
Flickable {
    width: 800
    height: 500
    contentWidth: 800
    contentHeight: inner.implicitHeight
    property alias list: inner.list
    property alias focusOnAppear: inner.focusOnAppear
    readonly property alias searchField: inner.searchField
    InventoryView { id: inner; width: 800 }
}
)",
                          QUrl());
        std::unique_ptr<QQuickItem> view = FoundationHarness::createItem(
            component, {{QStringLiteral("list"), QVariant::fromValue<QObject *>(inventory.get())},
                        {QStringLiteral("focusOnAppear"), focusOnAppear}});
        if (view) {
            harness.render(*view);
            // Keys and active focus work only in an active window, so activation is awaited before
            // any test goes on.
            view->window()->requestActivate();
            // EXPECT is used because ASSERT can only return from a function without a result.
            EXPECT_TRUE(QTest::qWaitForWindowActive(view->window()));
        }
        return view;
    }

    // The items drawn under `root` named `name`, delegates included.
    static QList<QQuickItem *> named(QQuickItem &root, const QString &name)
    {
        QList<QQuickItem *> found;
        for (QQuickItem *child : root.childItems()) {
            if (child->objectName() == name)
                found.append(child);
            found += named(*child, name);
        }
        return found;
    }

    // The first item under `root` whose `scrollID` is `id`, as the window looks for it.
    static QQuickItem *withScrollID(QQuickItem &root, const QString &id)
    {
        // Searches depth first and stops at the first match. An item without the property yields
        // an empty string, so it cannot match a real ID.
        for (QQuickItem *child : root.childItems()) {
            if (child->property("scrollID").toString() == id)
                return child;
            if (QQuickItem *found = withScrollID(*child, id))
                return found;
        }
        return nullptr;
    }

    static QQuickItem *searchInput(QQuickItem &view)
    {
        return view.property("searchField").value<QQuickItem *>()->property("input").value<QQuickItem *>();
    }

    // Declared before inventory, so the list model is destroyed first and the engine after it.
    FoundationHarness harness;
    std::unique_ptr<InventoryListModel> inventory;
};

TEST_F(InventoryViewQml, TheFocusSearchActionFocusesTheField)
{
    auto view = show();
    ASSERT_TRUE(view) << describe(harness.warnings).toStdString();
    QQuickItem *input = searchInput(*view);
    // Makes sure that the focus seen later comes from focusSearch and was not there from the
    // start.
    EXPECT_FALSE(input->hasActiveFocus());
    inventory->focusSearch();
    EXPECT_TRUE(QTest::qWaitFor([&] { return input->hasActiveFocus(); }, 2000));
    EXPECT_TRUE(inventory->searchFocused());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(InventoryViewQml, TheWindowsPendingFocusIsTakenOnAppearing)
{
    // Nobody calls focusSearch here; the flag given at creation has to bring the focus about by
    // itself.
    auto view = show(true);
    ASSERT_TRUE(view);
    EXPECT_TRUE(QTest::qWaitFor([&] { return searchInput(*view)->hasActiveFocus(); }, 2000));
}

TEST_F(InventoryViewQml, ARevealBuildsItsRowTintedAndNamedForTheWindowToScrollTo)
{
    auto view = show();
    ASSERT_TRUE(view);
    EXPECT_EQ(inventory->rowCount(), 14);
    model->reveal({QStringLiteral("com.app25")});
    // App 25 lies beyond the first 14 rows, so the list must grow at once for its row to exist.
    // The result is one more than the thirty apps.
    EXPECT_EQ(inventory->rowCount(), 31);
    QQuickItem *row = nullptr;
    QQuickItem *ground = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up again on each pass, because the row may not be built yet on the first.
            // Only a visible ground with an alpha above 0.25 counts, so finding the row untinted
            // is not enough.
            row = withScrollID(*view, QStringLiteral("a:behind:com.app25"));
            for (QQuickItem *item : row ? named(*row, QStringLiteral("ground")) : QList<QQuickItem *>())
                if (item->isVisible() && item->property("color").value<QColor>().alphaF() > 0.25)
                    ground = item;
            return ground != nullptr;
        },
        3000));
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(InventoryViewQml, ScrollingThePageToTheEndBuildsFourteenMore)
{
    auto view = show();
    ASSERT_TRUE(view);
    // A page the first rows left room in would ask for more as it is laid out and drawn.
    redrawWindowOf(*view);
    EXPECT_EQ(inventory->rowCount(), 14) << "the first rows fill more than the page's height";
    // Content height less view height is the furthest position, the very end of the page. Reaching
    // it must add one portion, from 14 to 28, and not all the remaining rows.
    view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return inventory->rowCount() == 28; }, 2000)) << inventory->rowCount();
}

TEST_F(InventoryViewQml, EscapeClearsTheSelectionButNotWhileTypingInTheField)
{
    auto view = show();
    ASSERT_TRUE(view);
    // Nothing has put the focus in the field yet, so Escape is free to clear the selection.
    select({QStringLiteral("com.app1")});
    QTest::keyClick(view->window(), Qt::Key_Escape);
    EXPECT_TRUE(selected.isEmpty());

    select({QStringLiteral("com.app1")});
    inventory->focusSearch();
    for (const char key : {'A', 'p', 'p'})
        QTest::keyClick(view->window(), key);
    // Confirms that the keys went into the field. Otherwise the selection surviving Escape would
    // say nothing about typing.
    ASSERT_EQ(inventory->query(), QStringLiteral("App"));
    QTest::keyClick(view->window(), Qt::Key_Escape);
    EXPECT_EQ(selected, SelectionPort::IdSet{QStringLiteral("com.app1")});
}

// Each key typed narrows or widens the list: rows whose app falls out go while their delegates
// still stand, and none of them reads its gone app on the way out (any QML warning fails the test).
TEST_F(InventoryViewQml, TypingInTheSearchDropsAndBringsBackRowsCleanly)
{
    auto view = show();
    ASSERT_TRUE(view);
    inventory->focusSearch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return searchInput(*view)->hasActiveFocus(); }, 2000));
    for (const char key : {'A', 'p', 'p', ' ', '2'})
        QTest::keyClick(view->window(), key);
    // Lets work queued by the keys run before the rows are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(inventory->query(), QStringLiteral("App 2"));
    EXPECT_LT(inventory->rowCount(), 14);
    redrawWindowOf(*view);
    // One Backspace for each of the five characters typed, so the query passes through every
    // shorter form and ends empty, with the first 14 rows back.
    for (int typed = 0; typed < 5; ++typed)
        QTest::keyClick(view->window(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(inventory->query(), QString());
    EXPECT_EQ(inventory->rowCount(), 14);
    redrawWindowOf(*view);
}

} // namespace
} // namespace quillmoss::test
