#include "WindowFixture.h"

#include "FoundationHarness.h"
#include "SheetOver.h"
#include "support/Eventually.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace quillmoss::test {
namespace {

class WhatsNewHost : public WindowFixture
{
protected:
    // The main window's content as the app makes it, in a shown window.
    std::unique_ptr<QQuickItem> showSheetView(QQuickWindow &window)
    {
        std::unique_ptr<QQuickItem> item = sheetContent(harness);
        if (item) {
            item->setParentItem(window.contentItem());
            window.resize(1180, 744);
            window.show();
        }
        return item;
    }

    FoundationHarness harness;
};

// Over the main window the sheet is a window of its own, and closing it any way acknowledges
// the edition through the window's own close of the sheet.
TEST_F(WhatsNewHost, EscapeOverTheMainWindowAcknowledgesTheEditionThroughItsClose)
{
    QQuickWindow window;
    const std::unique_ptr<QQuickItem> view = showSheetView(window);
    ASSERT_TRUE(view);
    auto *presenter = view->findChild<SheetViewPresenter *>();
    ASSERT_TRUE(presenter);

    presenter->showWhatsNew();
    QPointer<QWindow> sheet = sheetOver(window);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modality(), Qt::WindowModal);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("whatsNewSeenVersion")), std::nullopt);

    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !sheet; }));
    EXPECT_FALSE(presenter->showsWhatsNew());
    EXPECT_EQ(defaults.stringValue(QStringLiteral("whatsNewSeenVersion")), "1.5.2");
    EXPECT_TRUE(harness.warnings.isEmpty());
}

} // namespace
} // namespace quillmoss::test
