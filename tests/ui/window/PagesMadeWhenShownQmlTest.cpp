#include "PageWindowFixture.h"

#include "model/QuillmossModel.h"

#include <QPointer>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace quillmoss::test {
namespace {

class PagesMadeWhenShownQml : public PageWindowFixture
{};

// The window starts with the page it shows and nothing else; a page is made the first time it
// shows and kept after, so going back finds the same view, and only the page shown is on show.
TEST_F(PagesMadeWhenShownQml, APageIsMadeWhenFirstShownAndKeptAfter)
{
    setPending({QStringLiteral("com.example.alpha")});
    model->setPhase(QuillmossModel::Phase::ready);
    const auto view = sheetView();
    ASSERT_TRUE(view);
    SheetViewPresenter &window = windowOf(*view);
    const char *const all[] = {"UpdatesPage", "InventoryPage", "IgnoredPage", "ToolsPage", "HistoryPage"};
    const auto made = [&] {
        QStringList names;
        for (const char *page : all)
            if (!itemsOf(view.get(), page).isEmpty())
                names.append(QString::fromLatin1(page));
        return names;
    };
    EXPECT_EQ(made(), QStringList{"UpdatesPage"});
    const QPointer<QQuickItem> updates = itemsOf(view.get(), "UpdatesPage").value(0);

    window.setTab(SheetTab::Apps);
    window.setTab(SheetTab::History);
    EXPECT_EQ(made(), (QStringList{"UpdatesPage", "InventoryPage", "HistoryPage"}));
    EXPECT_EQ(shownItemsOf(view.get(), "HistoryPage").size(), 1);
    EXPECT_TRUE(shownItemsOf(view.get(), "UpdatesPage").isEmpty());
    EXPECT_TRUE(shownItemsOf(view.get(), "InventoryPage").isEmpty());

    window.setTab(SheetTab::Updates);
    ASSERT_TRUE(updates);
    EXPECT_EQ(shownItemsOf(view.get(), "UpdatesPage"), QList<QQuickItem *>{updates.data()}) << "the same view";
    EXPECT_EQ(made().size(), 3);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
