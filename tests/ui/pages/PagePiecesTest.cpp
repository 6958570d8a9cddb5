/*
 * Builds single QML pieces of the pages module from inline snippets and checks their geometry,
 * colour and visibility from C++. Each test makes a FoundationHarness first and the object after
 * it, so the object is destroyed before the harness it came from. Items are then looked up in the
 * object and their rectangles mapped to its root, which makes the expected numbers independent of
 * nesting. Where a transition takes time, the event loop is turned until it ends or a deadline
 * passes.
 */
#include "FoundationHarness.h"

#include "ui/foundation/AppTheme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QRectF>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// Puts the import in front, so a snippet starts directly with its type. The caller owns the result
// and asserts it before use.
std::unique_ptr<QObject> createView(test::FoundationHarness &harness, const QByteArray &qml)
{
    return harness.create("import Quillmoss.Pages\n" + qml);
}

// Searches all descendants by objectName and gives null when none matches.
QQuickItem *named(QObject &root, const char *name)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(name));
}

QRectF rectIn(QQuickItem &item, QQuickItem &root)
{
    return item.mapRectToItem(&root, QRectF(0, 0, item.width(), item.height()));
}

} // namespace

TEST(PageGround, FloatingHoldsThePageInACardInsetExceptOnTheLeadingEdge)
{
    struct Case {
        bool floating;
        QRectF page;
    };
    // Floating leaves 10 at the top, right and bottom: 0 + 390 is 400 - 10, and 10 + 280 is 300 -
    // 10. Otherwise only the top 10 remains, and the page reaches 400 and 300.
    const Case cases[] = {{true, QRectF(0, 10, 390, 280)}, {false, QRectF(0, 10, 400, 290)}};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.floating);
        test::FoundationHarness harness;
        const auto ground = createView(harness, QByteArray("PageGround { width: 400; height: 300; floating: ")
                                                    + (test.floating ? "true" : "false")
                                                    + "; Item { objectName: \"page\"; anchors.fill: parent } }");
        ASSERT_TRUE(ground) << test::describe(harness.warnings).toStdString();
        auto *root = qobject_cast<QQuickItem *>(ground.get());
        QQuickItem *page = named(*ground, "page");
        ASSERT_TRUE(page);
        EXPECT_EQ(rectIn(*page, *root), test.page);
        // The page fills its parent, so it is the parent that must cut off what sticks out.
        EXPECT_TRUE(page->parentItem()->clip());
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }
}

TEST(PageGround, GreyIsTheWindowGroundAndOtherThemesTheirOwn)
{
    struct Case {
        const char *theme;
        bool dark;
        QColor ground;
    };
    // Grey is pinned to fixed colours, and an unknown name must give the same ground as grey. The
    // green rows ask AppThemes, so they follow a change of its colours.
    const Case cases[] = {
        {"grey", false, QColor(0xEF, 0xEE, 0xEC)},
        {"grey", true, QColor(0x15, 0x15, 0x15)},
        {"no such theme", false, QColor(0xEF, 0xEE, 0xEC)},
        {"green", false, AppThemes::backgroundColor(AppTheme::green, false).toQColor()},
        {"green", true, AppThemes::backgroundColor(AppTheme::green, true).toQColor()},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.theme);
        test::FoundationHarness harness;
        // Applied before the ground is created, so its first colour is already the one for this
        // appearance.
        harness.foundation.appearance().apply(test.dark ? Appearance::dark : Appearance::light);
        const auto ground = createView(harness, QByteArray("PageGround { theme: \"") + test.theme + "\" }");
        ASSERT_TRUE(ground) << test::describe(harness.warnings).toStdString();
        EXPECT_EQ(ground->property("groundColor").value<QColor>(), test.ground);
    }
}

TEST(CompactPageBar, ALongTitleKeepsSixteenPointsFromTheTrailingControls)
{
    test::FoundationHarness harness;
    const auto bar = createView(harness, R"(CompactPageBar {
        width: 360
        title: "A page title far too long to stand beside the controls on one line"
        Rectangle { objectName: "control"; width: 120; height: 28 }
    })");
    ASSERT_TRUE(bar) << test::describe(harness.warnings).toStdString();
    auto *root = qobject_cast<QQuickItem *>(bar.get());
    QQuickItem *control = named(*bar, "control");
    QQuickItem *title = nullptr;
    // The title is made inside the bar and has no objectName here, so it is found by its text
    // among the direct children. Moving it into a nested item would end the test at the assertion
    // below.
    for (QQuickItem *item : root->childItems()) {
        if (item->property("text").toString().startsWith("A page title"))
            title = item;
    }
    ASSERT_TRUE(title);
    EXPECT_EQ(rectIn(*title, *root).left(), 32);
    EXPECT_EQ(rectIn(*control, *root).right(), 360 - 32);
    // The control ends at 328 and is 120 wide, so it starts at 208 and the title must end at 192
    // or before.
    EXPECT_GE(rectIn(*control, *root).left() - rectIn(*title, *root).right(), 16);
    EXPECT_GE(root->height(), 16 + 28 + 12);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(CardFrame, ANarrowCardWrapsItsSentenceInsteadOfCuttingItShort)
{
    test::FoundationHarness harness;
    // The %1 is filled with the width below, so the card's texts must not hold a place marker of
    // their own.
    const QByteArray card = R"(CardFrame {
        title: "Help Quillmoss cover more apps"
        text: "Share whether updates worked. Only the app’s ID, where its update came from and whether it passed the checks. Nothing about you or your Mac."
        wayOutTitle: "No thanks"
        wayForwardTitle: "Share anonymously"
        width: %1
    })";
    const auto wide = createView(harness, QString::fromUtf8(card).arg(2000).toUtf8());
    const auto narrow = createView(harness, QString::fromUtf8(card).arg(480).toUtf8());
    ASSERT_TRUE(wide && narrow) << test::describe(harness.warnings).toStdString();
    // The margin of 20 keeps a small rounding difference from passing as a wrapped line.
    EXPECT_GT(narrow->property("implicitHeight").toDouble(), wide->property("implicitHeight").toDouble() + 20);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(DropInTransition, ALeavingChildTakesNoRoomAndIsGoneOnceFaded)
{
    test::FoundationHarness harness;
    const auto dropIn = createView(harness, R"(DropInTransition {
        width: 300
        Rectangle { width: 300; height: 40 }
    })");
    ASSERT_TRUE(dropIn) << test::describe(harness.warnings).toStdString();
    auto *root = qobject_cast<QQuickItem *>(dropIn.get());
    EXPECT_EQ(root->implicitHeight(), 40);
    EXPECT_TRUE(root->isVisible());

    root->setProperty("shown", false);
    // The room is given up at once, before any event is handled; only the fade needs time.
    EXPECT_EQ(root->implicitHeight(), 0);
    // Two seconds bound the wait. The loop ends early once the item is hidden, and the expectation
    // after it tells a finished fade from a timeout.
    const QDeadlineTimer deadline(2000);
    while (root->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
