#include "PageWindowFixture.h"

#include "model/QuillmossModel.h"
#include "ui/pages/RuledTablePresenter.h"
#include "ui/pages/UpdatesPagePresenter.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

#include <memory>

namespace quillmoss::test {
namespace {

// The window's root view over a host that makes the built pages, as the app's content does.
class UpdatesPageQml : public PageWindowFixture
{};

TEST_F(UpdatesPageQml, TheUpdatesTabShowsThePageWithItsTableAndTheHeaderBarInItsHeadline)
{
    setPending({QStringLiteral("com.example.alpha"), QStringLiteral("com.example.beta")});
    model->setPhase(QuillmossModel::Phase::ready);
    const auto view = sheetView();
    ASSERT_TRUE(view);
    SheetViewPresenter &window = windowOf(*view);
    window.setTab(SheetTab::Updates);
    QCoreApplication::processEvents();

    const QList<QQuickItem *> pages = itemsOf(view.get(), "UpdatesPage");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(itemsOf(view.get(), "PlaceholderPage").isEmpty());
    EXPECT_EQ(itemsOf(pages.first(), "RuledTable_").size(), 1);
    // The header bar sits in the headline's row, not also over the page: the other one is the
    // compact bar's, shown once the headline has scrolled away.
    EXPECT_EQ(itemsOf(pages.first(), "HeaderBar").size(), 1);
    EXPECT_EQ(itemsOf(view.get(), "HeaderBar").size(), 2);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// The table ticks the window's selection and opens the window's detail; the page's links switch
// the window's page, and coming back makes the page anew.
TEST_F(UpdatesPageQml, ThePageIsJoinedToTheWindow)
{
    setPending({QStringLiteral("com.example.alpha"), QStringLiteral("com.example.beta")});
    model->setPhase(QuillmossModel::Phase::ready);
    const auto view = sheetView();
    ASSERT_TRUE(view);
    SheetViewPresenter &window = windowOf(*view);
    window.setTab(SheetTab::Updates);
    QCoreApplication::processEvents();
    QQuickItem *page = itemsOf(view.get(), "UpdatesPage").value(0);
    ASSERT_TRUE(page);
    auto *table = page->findChild<RuledTablePresenter *>();
    auto *presenter = page->findChild<UpdatesPagePresenter *>();
    ASSERT_TRUE(table && presenter);
    EXPECT_EQ(table->displayRecords().size(), 2);
    // The window is made with the pending updates picked, before it first shows.
    EXPECT_EQ(window.selection(), (IdSet{QStringLiteral("com.example.alpha"), QStringLiteral("com.example.beta")}));
    window.setSelection({});

    table->toggle(QStringLiteral("com.example.beta"));
    EXPECT_EQ(window.selection(), IdSet{QStringLiteral("com.example.beta")});
    window.setSelection({});
    EXPECT_FALSE(table->allSelected());

    table->select(QStringLiteral("com.example.alpha"));
    ASSERT_TRUE(window.detail());
    EXPECT_EQ(window.detail()->id(), QStringLiteral("com.example.alpha"));
    window.closeDetail();

    const QPointer<UpdatesPagePresenter> left(presenter);
    presenter->viewAllApps();
    EXPECT_EQ(window.tab(), SheetTab::Apps);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The page left is kept out of sight with its presenter, and is the one found on the way back.
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(left);
    window.setTab(SheetTab::Updates);
    QCoreApplication::processEvents();
    QQuickItem *again = itemsOf(view.get(), "UpdatesPage").value(0);
    ASSERT_EQ(again, page);
    EXPECT_TRUE(again->isVisible());

    model->setRecords({});
    again->findChild<UpdatesPagePresenter *>()->viewHistory();
    EXPECT_EQ(window.tab(), SheetTab::History);
}

// The model's notice shows as the completion toast in the window's floating stack, and leaves
// with it.
TEST_F(UpdatesPageQml, TheWindowShowsTheCompletionToast)
{
    const auto view = sheetView();
    ASSERT_TRUE(view);
    model->showCompletionNotice(QStringLiteral("Updated <b>Alpha</b>."), {});
    QCoreApplication::processEvents();
    const QList<QQuickItem *> toasts = itemsOf(view.get(), "CompletionToast");
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first()->property("message").toString(), QStringLiteral("Updated <b>Alpha</b>."));
    QQuickItem *transition = toasts.first();
    while (transition && !QByteArray(transition->metaObject()->className()).startsWith("DropInTransition"))
        transition = transition->parentItem();
    ASSERT_TRUE(transition);
    EXPECT_TRUE(transition->property("shown").toBool());

    model->dismissCompletionNotice();
    EXPECT_FALSE(transition->property("shown").toBool());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(UpdatesPageQml, AHighlightedUpdateIsScrolledToTheMiddle)
{
    harness.runMotionOn(clock);
    const auto view = shownWithPending(30, SheetTab::Updates);
    ASSERT_TRUE(view);
    // The page's entrance settles first: the scroll aims at where the row is when it starts.
    harness.passFrames(std::chrono::milliseconds(1000));

    const QString id = QStringLiteral("com.example.app08");
    ASSERT_GT(offsetFromMiddle(*view, id), 50) << "the row starts below the middle";
    model->setHighlightedUpdateID(id);
    EXPECT_TRUE(harness.passFramesUntil([&] { return std::abs(offsetFromMiddle(*view, id)) < 1; },
                                        std::chrono::milliseconds(3000)))
        << offsetFromMiddle(*view, id);
}

// The rows of both lists read the copies of data that the window's context reports.
TEST_F(UpdatesPageQml, TheRowsShowTheDataCopiesOfTheWindowsContext)
{
    const QString id = QStringLiteral("com.example.alpha");
    const auto shows = [](QQuickItem *root, const QString &text) {
        const QList<QQuickItem *> texts = itemsOf(root, "QQuickText");
        return std::any_of(texts.cbegin(), texts.cend(), [&](QQuickItem *item) {
            return item->isVisible() && item->property("text").toString() == text;
        });
    };
    setPending({id});
    model->setPhase(QuillmossModel::Phase::ready);
    const auto view = sheetView();
    ASSERT_TRUE(view);
    SheetViewPresenter &window = windowOf(*view);

    for (const SheetTab tab : {SheetTab::Updates, SheetTab::Apps}) {
        window.setTab(tab);
        QCoreApplication::processEvents();
        const char *pageType = tab == SheetTab::Updates ? "UpdatesPage" : "InventoryPage";
        QQuickItem *page = itemsOf(view.get(), pageType).value(0);
        ASSERT_TRUE(page) << pageType;
        EXPECT_FALSE(shows(page, QStringLiteral("restoring data"))) << pageType;
        // A restore: a row that reads no copies would take any copy for a backup.
        progress.begin(id, DataProgress::Kind::restoring);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shows(page, QStringLiteral("restoring data"))) << pageType;
        progress.clear(id);
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// Escape lets go of the picked updates, and does nothing with none picked; a sheet over the page
// takes the key first.
TEST_F(UpdatesPageQml, EscapeEmptiesTheUpdateSelectionOnceNoSheetIsOver)
{
    const QString alpha = QStringLiteral("com.example.alpha");
    const QString beta = QStringLiteral("com.example.beta");
    setPending({alpha, beta});
    model->setPhase(QuillmossModel::Phase::ready);
    const auto view = sheetView();
    ASSERT_TRUE(view);
    harness.render(*view);
    SheetViewPresenter &window = windowOf(*view);
    window.setTab(SheetTab::Updates);
    // Escape is a shortcut of the active window.
    view->window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    const auto escape = [&] {
        QTest::keyClick(view->window(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    };

    escape();
    EXPECT_TRUE(window.selection().isEmpty());
    window.setSelection({alpha, beta});
    window.showDetailOfId(alpha);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.detail());
    escape();
    EXPECT_FALSE(window.detail());
    EXPECT_EQ(window.selection(), (IdSet{alpha, beta}));
    escape();
    EXPECT_TRUE(window.selection().isEmpty());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
