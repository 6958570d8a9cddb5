/*
 * Shows the Apps and Ignored pages inside the window's root view and checks that they work on the
 * window's own state. Actions go in through a page's presenter, list model or QML methods, and the
 * result is read from the window presenter: its tab, its detail and its two separate selections.
 * Changes made on the window must reach the pages as well. Events are processed after a tab
 * change, before the new page is looked up. The last test moves a row to the middle by passing
 * frames.
 */
#include "PageWindowFixture.h"

#include "model/QuillmossModel.h"
#include "ui/pages/IgnoredPagePresenter.h"
#include "ui/pages/InventoryListModel.h"
#include "ui/pages/InventoryPagePresenter.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace quillmoss::test {
namespace {

// The window's root view showing the Apps and Ignored pages, over a host that makes them.
class SetAsidePagesWindowQml : public PageWindowFixture
{
protected:
    // Two pending updates, one app up to date and one ignored.
    void setUp()
    {
        QList<AppRecord> records{makeRecord(QStringLiteral("com.example.alpha"), QStringLiteral("2.0")),
                                 makeRecord(QStringLiteral("com.example.beta"), QStringLiteral("2.0")),
                                 makeRecord(QStringLiteral("com.example.calm"), std::nullopt),
                                 makeRecord(QStringLiteral("com.example.quiet"), std::nullopt)};
        // Records, ignored ids and phase are all in place before a test builds its view.
        // GoogleTest does not call this method by itself, as its own hook is spelled SetUp, so
        // each test that wants these four apps calls it first.
        model->setRecords(records);
        model->setIgnoredIDs({QStringLiteral("com.example.quiet")});
        model->setPhase(QuillmossModel::Phase::ready);
    }
};

TEST_F(SetAsidePagesWindowQml, TheAppsAndIgnoredTabsShowTheirPages)
{
    setUp();
    const auto view = sheetView();
    ASSERT_TRUE(view);
    SheetViewPresenter &window = windowOf(*view);
    struct Case {
        SheetTab tab;
        const char *page;
        int headerBarsInPage;
    };
    for (const Case c : {Case{SheetTab::Apps, "InventoryPage", 1}, Case{SheetTab::Ignored, "IgnoredPage", 0}}) {
        window.setTab(c.tab);
        QCoreApplication::processEvents();
        const QList<QQuickItem *> pages = itemsOf(view.get(), c.page);
        ASSERT_EQ(pages.size(), 1) << c.page;
        EXPECT_TRUE(itemsOf(view.get(), "PlaceholderPage").isEmpty()) << c.page;
        // The Apps page ends its headline with the header bar, and nothing draws a second one
        // over it: the other is the compact bar's, which the Ignored page has none of.
        EXPECT_EQ(itemsOf(pages.first(), "HeaderBar").size(), c.headerBarsInPage) << c.page;
        // The whole view has 2 * 1 bars on the Apps tab, one in the page and one in the compact
        // bar, and 2 * 0 on the Ignored tab.
        EXPECT_EQ(itemsBesideHiddenPages(view.get(), "HeaderBar").size(), 2 * c.headerBarsInPage) << c.page;
    }
    // The loop ended on the Ignored tab, and com.example.quiet is the one ignored app.
    EXPECT_EQ(itemsOf(view.get(), "IgnoredRow").size(), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(SetAsidePagesWindowQml, TheAppsPageIsJoinedToTheWindow)
{
    setUp();
    const auto view = sheetView();
    ASSERT_TRUE(view);
    SheetViewPresenter &window = windowOf(*view);
    window.setTab(SheetTab::Apps);
    QCoreApplication::processEvents();
    // On an empty list value(0) gives a null pointer, so a missing page fails the assertion below
    // and does not crash the test.
    QQuickItem *page = itemsOf(view.get(), "InventoryPage").value(0);
    ASSERT_TRUE(page);
    auto *list = page->findChild<InventoryListModel *>();
    auto *presenter = page->findChild<InventoryPagePresenter *>();
    ASSERT_TRUE(list && presenter);
    // Alpha, beta and calm are counted; the ignored app is not.
    EXPECT_EQ(presenter->visibleCount(), 3);

    // Starting from nothing, the comparisons below see only what the list itself changed.
    window.setSelection({});
    list->toggleSelection(QStringLiteral("com.example.beta"));
    EXPECT_EQ(window.selection(), IdSet{QStringLiteral("com.example.beta")});
    // Beta is already ticked and alpha is not. Toggling the section fills it up to both; flipping
    // each row in turn would have left alpha alone.
    list->toggleSectionSelection(QStringLiteral("behind"));
    EXPECT_EQ(window.selection(), (IdSet{QStringLiteral("com.example.alpha"), QStringLiteral("com.example.beta")}));
    const QModelIndex header = list->index(list->indexOf(QStringLiteral("h:behind")));
    EXPECT_TRUE(list->data(header, InventoryListModel::TickedRole).toBool());
    // Now the change comes from the window's side, and the header's tick has to follow it.
    window.setSelection({});
    EXPECT_FALSE(list->data(header, InventoryListModel::TickedRole).toBool());

    // The page's select is reached by name through the meta-object system, as the test knows the
    // page only as a QQuickItem.
    QMetaObject::invokeMethod(page, "select", Q_ARG(QString, QStringLiteral("com.example.calm")));
    ASSERT_TRUE(window.detail());
    EXPECT_EQ(window.detail()->id(), QStringLiteral("com.example.calm"));
    window.closeDetail();

    presenter->manageFilters();
    EXPECT_EQ(settingsOpened, 1);
    // Besides opening the settings once, the action leaves the tab to show in the defaults.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settings.tab")), QStringLiteral("appearance"));

    // The focus-search action from another page: the list made anew hears the notice.
    window.setTab(SheetTab::Updates);
    QCoreApplication::processEvents();
    // The action itself has to bring the Apps page back, so the page is looked up again
    // afterwards. No events are processed before the spy is attached: its wait only counts a
    // signal that arrives while it is waiting, and an earlier one would be missed.
    window.perform(ShortcutAction::focusSearch);
    auto *again = itemsOf(view.get(), "InventoryPage").value(0);
    ASSERT_TRUE(again);
    QSignalSpy focus(again->findChild<InventoryListModel *>(), &InventoryListModel::focusSearchRequested);
    EXPECT_TRUE(focus.wait(2000));
}

TEST_F(SetAsidePagesWindowQml, TheIgnoredPageEditsTheWindowsIgnoreSelection)
{
    setUp();
    const auto view = sheetView();
    ASSERT_TRUE(view);
    SheetViewPresenter &window = windowOf(*view);
    // Something is selected for updating first, to show that ticking ignored apps leaves this
    // selection as it was.
    window.setSelection({QStringLiteral("com.example.alpha")});
    window.setTab(SheetTab::Ignored);
    QCoreApplication::processEvents();
    QQuickItem *page = itemsOf(view.get(), "IgnoredPage").value(0);
    ASSERT_TRUE(page);
    auto *presenter = page->findChild<IgnoredPagePresenter *>();
    ASSERT_TRUE(presenter);

    presenter->toggleAll();
    EXPECT_EQ(window.ignoreSelection(), IdSet{QStringLiteral("com.example.quiet")});
    EXPECT_EQ(window.selection(), IdSet{QStringLiteral("com.example.alpha")});
    // Cleared on the window and read from the presenter, which shows that the page holds no copy
    // of its own that could go stale.
    window.clearIgnoreSelection();
    EXPECT_FALSE(presenter->allSelected());

    QMetaObject::invokeMethod(page, "select", Q_ARG(QString, QStringLiteral("com.example.quiet")));
    ASSERT_TRUE(window.detail());
    EXPECT_EQ(window.detail()->id(), QStringLiteral("com.example.quiet"));
    window.closeDetail();

    QMetaObject::invokeMethod(page, "goToApps");
    EXPECT_EQ(window.tab(), SheetTab::Apps);
}

TEST_F(SetAsidePagesWindowQml, ARevealScrollsThePageUntilTheAppsRowIsInTheMiddle)
{
    // Motion is put on the fixture's clock before the view is built, so that the frames passed
    // below carry the scroll forward.
    harness.runMotionOn(clock);
    const auto view = shownWithPending(40, SheetTab::Apps);
    ASSERT_TRUE(view);
    QCoreApplication::processEvents();

    // The settle, the jump that lands near the row, and the animated scroll.
    model->reveal({QStringLiteral("com.example.app34")});
    // Row keys start with a for an app and h for a section header, followed by the section, and
    // for an app its id.
    const QString row = QStringLiteral("a:behind:com.example.app34");
    // The row may end up less than one unit above or below the middle. If the time runs out, the
    // message gives the distance that was left.
    EXPECT_TRUE(harness.passFramesUntil([&] { return std::abs(offsetFromMiddle(*view, row)) < 1; },
                                        std::chrono::milliseconds(3000)))
        << offsetFromMiddle(*view, row);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
