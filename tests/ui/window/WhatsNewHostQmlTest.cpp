#include "WindowFixture.h"

#include "FoundationHarness.h"
#include "SheetOver.h"
#include "support/Eventually.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace quillmoss::test {
namespace {

class WhatsNewHost : public WindowFixture
{
protected:
    // The window's root view with the presenter the host makes for it, in a shown window.
    std::unique_ptr<QQuickItem> showSheetView(QQuickWindow &window)
    {
        QQmlComponent component(&harness.engine);
        component.setData("import Quillmoss.Window\nimport QtQuick\n"
                          "SheetView { id: sheet; required property QtObject host; "
                          "presenter: host.presenterFor(sheet) }",
                          QUrl());
        if (!component.isReady()) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("host"), QVariant::fromValue<QObject *>(host.get())}})));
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
    auto *presenter = view->findChild<SheetViewPresenter *>(QString(), Qt::FindDirectChildrenOnly);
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
