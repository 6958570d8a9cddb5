#include "SettingsWindowFixture.h"

#include "SheetOver.h"
#include "support/Eventually.h"
#include "ui/settings/SettingsState.h"
#include "ui/settings/SettingsWindowPresenter.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace quillmoss::test {
namespace {

// The Settings window's content as the app makes it, in a shown window.
class SettingsWhatsNewQml : public SettingsWindowFixture
{
protected:
    std::unique_ptr<QQuickItem> showSettings(QQuickWindow &window)
    {
        std::unique_ptr<QQuickItem> item = settingsContent();
        if (item) {
            item->setParentItem(window.contentItem());
            window.resize(580, 640);
            window.show();
        }
        return item;
    }
};

// The footer's What's New opens the sheet over the Settings window, and closing it lets the
// footer open it again.
TEST_F(SettingsWhatsNewQml, TheSheetOpensOverTheWindowAndClosingItLetsItOpenAgain)
{
    QQuickWindow window;
    const std::unique_ptr<QQuickItem> view = showSettings(window);
    ASSERT_TRUE(view);
    auto *presenter = view->findChild<SettingsWindowPresenter *>();
    ASSERT_TRUE(presenter);
    EXPECT_EQ(sheetOver(window), nullptr);

    presenter->openWhatsNew();
    QPointer<QWindow> sheet = sheetOver(window);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !sheet; }));
    EXPECT_FALSE(presenter->state().showsWhatsNew());

    presenter->openWhatsNew();
    sheet = sheetOver(window);
    ASSERT_TRUE(sheet);
    sheet->close();
    EXPECT_TRUE(eventually([&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
