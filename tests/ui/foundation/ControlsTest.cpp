#include "ColorChecks.h"
#include "FoundationHarness.h"
#include "ui/foundation/PaletteColors.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

QQuickItem *child(QObject &root, const char *name)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(name));
}

// The title a button shows: its text item that holds `title`.
QQuickItem *titleOf(QQuickItem &button, const QString &title)
{
    for (QQuickItem *item : button.findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickText") && item->property("text") == title)
            return item;
    }
    return nullptr;
}

} // namespace

TEST(QMButton, AMinimumWidthMakesARegularButtonThatWideAndACompactOne16Less)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Row {
            QMButton { objectName: "secondary"; kind: "secondary"; title: "OK"; minWidth: 120 }
            QMButton { objectName: "compact"; kind: "compact"; title: "OK"; minWidth: 120 }
            QMButton { objectName: "long"; kind: "secondary"; title: "Install every waiting update"; minWidth: 120 }
            QMButton { objectName: "free"; kind: "secondary"; title: "OK" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    EXPECT_EQ(child(*root, "secondary")->width(), 120);
    EXPECT_EQ(child(*root, "compact")->width(), 104);
    EXPECT_GT(child(*root, "long")->width(), 120);
    EXPECT_LT(child(*root, "free")->width(), 120);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(QMButton, ProgressBelowZeroDrawsNoBarAndAboveOneTheWholeWidth)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Column {
            QMButton { objectName: "below"; kind: "secondary"; width: 200; progress: -0.2 }
            QMButton { objectName: "above"; kind: "secondary"; width: 200; progress: 1.5 }
            QMButton { objectName: "third"; kind: "secondary"; width: 200; progress: 0.3 }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    const QImage image = harness.render(*qobject_cast<QQuickItem *>(root.get()));
    const QColor fill = light(PaletteName::surface);
    const QColor bar = over(light(PaletteName::ink), 0.16, fill);
    const auto middle = [&](const char *name) {
        const QQuickItem *button = child(*root, name);
        return int(button->y() + button->height() / 2);
    };
    for (const int x : {14, 100, 186}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(isNear(image.pixelColor(x, middle("below")), fill));
        EXPECT_TRUE(isNear(image.pixelColor(x, middle("above")), bar));
    }
    EXPECT_TRUE(isNear(image.pixelColor(40, middle("third")), bar));
    EXPECT_TRUE(isNear(image.pixelColor(80, middle("third")), fill));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(QMButton, WithoutMayShrinkALongTitleIsCutShortAtFullSize)
{
    test::FoundationHarness harness;
    // Each button has room for 80 % of its title: enough once it shrinks, too little at full size.
    const auto root = harness.create(R"(
        Column {
            QMButton { objectName: "fixed"; kind: "secondary"; title: "Update all apps"; mayShrink: false
                       width: 40 + naturalContentWidth * 0.8 }
            QMButton { objectName: "shrinking"; kind: "secondary"; title: "Update all apps"
                       width: 40 + naturalContentWidth * 0.8 }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *fixed = titleOf(*child(*root, "fixed"), QStringLiteral("Update all apps"));
    QQuickItem *shrinking = titleOf(*child(*root, "shrinking"), QStringLiteral("Update all apps"));
    ASSERT_TRUE(fixed && shrinking);
    EXPECT_TRUE(fixed->property("truncated").toBool());
    EXPECT_FALSE(shrinking->property("truncated").toBool());
    EXPECT_LE(shrinking->property("contentWidth").toDouble(), shrinking->width());
    // Cut short, not smaller: one line as high as the full size's.
    EXPECT_EQ(fixed->property("lineCount"), 1);
    EXPECT_GT(fixed->property("contentHeight").toDouble(), shrinking->property("contentHeight").toDouble());
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(FocusRing, KeyboardFocusDrawsItTwoToFourPointsOutsideAndAClickNone)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        import QtQuick.Templates as T
        Rectangle {
            width: 140; height: 70; color: "white"
            T.AbstractButton {
                objectName: "control"
                x: 20; y: 20; width: 100; height: 30
                focusPolicy: Qt.StrongFocus
                FocusRing { objectName: "ring"; focused: parent.visualFocus }
            }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *control = child(*root, "control");
    QQuickItem *ring = child(*root, "ring");
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    QQuickWindow *window = control->window();

    control->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->property("visualFocus").toBool());
    EXPECT_EQ(ring->mapRectToItem(control, ring->boundingRect()), QRectF(-3, -3, 106, 36));
    QImage image = window->grabWindow();
    const QColor accent = light(PaletteName::accent);
    // Across the left, right, top and bottom edge at their middles: the line covers the second
    // to the fourth point outside the edge and nothing else.
    const struct {
        int x, y, dx, dy;
    } edges[] = {{19, 35, -1, 0}, {120, 35, 1, 0}, {70, 19, 0, -1}, {70, 50, 0, 1}};
    for (const auto &edge : edges) {
        SCOPED_TRACE(edge.x * 1000 + edge.y);
        for (int step = 0; step < 5; ++step) {
            const QColor seen = image.pixelColor(edge.x + step * edge.dx, edge.y + step * edge.dy);
            if (step == 2 || step == 3)
                EXPECT_TRUE(isNear(seen, accent)) << step;
            else
                EXPECT_EQ(seen, QColor(Qt::white)) << step;
        }
    }

    control->setFocus(false);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(70, 35));
    ASSERT_TRUE(control->hasActiveFocus());
    EXPECT_FALSE(control->property("visualFocus").toBool());
    image = window->grabWindow();
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << ", " << y;
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(CloseButtons, TheCloseButtonIs30AcrossAndTheDismissButton24)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Row {
            CloseButton { objectName: "close" }
            DismissButton { objectName: "dismiss"; label: "Hide this notice" }
            ChevronCircle { objectName: "chevron" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    const struct {
        const char *name;
        QSizeF size;
        QString spoken;
    } cases[] = {{"close", {30, 30}, "Close"}, {"dismiss", {24, 24}, "Hide this notice"}, {"chevron", {32, 32}, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem *item = child(*root, c.name);
        EXPECT_EQ(item->size(), c.size);
        if (!c.spoken.isEmpty()) {
            EXPECT_EQ(item->property("text"), c.spoken);
        }
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(QMTextField, FocusDrawsTheInkOutlineAtOnceUnderReduceMotion)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Rectangle {
            width: 240; height: 60; color: "white"
            QMTextField { objectName: "field"; x: 10.5; y: 10.5; width: 200; height: 40 }
            Item { objectName: "elsewhere"; focus: true }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *field = child(*root, "field");
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    QQuickWindow *window = field->window();
    const QColor ink = light(PaletteName::ink);
    // The outlines run along the edge, which lies on the middle of pixel column 10.
    EXPECT_FALSE(isNear(window->grabWindow().pixelColor(10, 30), ink));

    // With motion the outline eases in.
    field->forceActiveFocus();
    EXPECT_LT(field->property("focusLine").toDouble(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->property("focusLine").toDouble() == 1; }, 2000));
    EXPECT_TRUE(isNear(window->grabWindow().pixelColor(10, 30), ink));

    child(*root, "elsewhere")->forceActiveFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->property("focusLine").toDouble() == 0; }, 2000));
    harness.desktop.set({.reduceMotion = true});
    field->forceActiveFocus();
    EXPECT_EQ(field->property("focusLine").toDouble(), 1);
    EXPECT_TRUE(isNear(window->grabWindow().pixelColor(10, 30), ink));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(EscapeShortcut, EscapeRunsItOncePerPressAndItTakesNoRoom)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Rectangle {
            property int runs: 0
            width: 100; height: 40; color: "white"
            EscapeShortcut { objectName: "escape"; onActivated: parent.runs += 1 }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *escape = child(*root, "escape");
    EXPECT_EQ(escape->size(), QSizeF(0, 0));
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    QQuickWindow *window = escape->window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(root->property("runs"), 1);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(root->property("runs"), 2);
    // Another key runs nothing.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(root->property("runs"), 2);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(FlatButtonStyle, PressingDimsAndShrinksTheFaceEasingUnlessMotionIsReduced)
{
    test::FoundationHarness harness;
    const auto style = harness.create(R"(FlatButtonStyle { width: 100; height: 30 })");
    ASSERT_TRUE(style) << test::describe(harness.warnings).toStdString();
    style->setProperty("pressed", true);
    EXPECT_EQ(style->property("opacity").toDouble(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return style->property("opacity").toDouble() == 0.72; }, 2000));
    EXPECT_NEAR(style->property("scale").toDouble(), 0.985, 1e-9);

    harness.desktop.set({.reduceMotion = true});
    style->setProperty("pressed", false);
    EXPECT_EQ(style->property("opacity").toDouble(), 1);
    EXPECT_EQ(style->property("scale").toDouble(), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
