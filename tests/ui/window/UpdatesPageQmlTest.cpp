#include "WindowFixture.h"

#include "FoundationHarness.h"
#include "model/QuillmossModel.h"
#include "ui/pages/RuledTablePresenter.h"
#include "ui/pages/UpdatesPagePresenter.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

#include <memory>

namespace quillmoss::test {
namespace {

// The window's root view over a host that makes the built pages, as the app's content does.
class UpdatesPageQml : public WindowFixture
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

    static SheetViewPresenter &windowOf(QQuickItem &view)
    {
        return *view.findChild<SheetViewPresenter *>(QString(), Qt::FindDirectChildrenOnly);
    }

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

    FoundationHarness harness;
    std::unique_ptr<SheetHost> pageHost;
};

TEST_F(UpdatesPageQml, TheUpdatesTabShowsThePageWithItsTableAndTheHeaderBarInItsHeadline)
{
    setPending({QStringLiteral("com.example.alpha"), QStringLiteral("com.example.beta")});
    model->setPhase(QuillmossModel::Phase::ready);
    const auto view = sheetView();
    ASSERT_TRUE(view);
    SheetViewPresenter &window = windowOf(*view);
    window.setTab(SheetTab::updates);
    QCoreApplication::processEvents();

    const QList<QQuickItem *> pages = itemsOf(view.get(), "UpdatesPage");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(itemsOf(view.get(), "PlaceholderPage").isEmpty());
    EXPECT_EQ(itemsOf(pages.first(), "RuledTable").size(), 1);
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
    window.setTab(SheetTab::updates);
    QCoreApplication::processEvents();
    QQuickItem *page = itemsOf(view.get(), "UpdatesPage").value(0);
    ASSERT_TRUE(page);
    auto *table = page->findChild<RuledTablePresenter *>();
    auto *presenter = page->findChild<UpdatesPagePresenter *>();
    ASSERT_TRUE(table && presenter);
    EXPECT_EQ(table->displayRecords().size(), 2);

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
    EXPECT_EQ(window.tab(), SheetTab::apps);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(itemsOf(view.get(), "UpdatesPage").isEmpty());
    EXPECT_FALSE(left);
    window.setTab(SheetTab::updates);
    QCoreApplication::processEvents();
    QQuickItem *again = itemsOf(view.get(), "UpdatesPage").value(0);
    ASSERT_TRUE(again);

    model->setRecords({});
    again->findChild<UpdatesPagePresenter *>()->viewHistory();
    EXPECT_EQ(window.tab(), SheetTab::history);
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

} // namespace
} // namespace quillmoss::test
