#include "FoundationHarness.h"
#include "ui/foundation/PaletteColors.h"
#include "ui/foundation/ScribblePath.h"
#include "ui/foundation/ScribbleStroke.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

QQuickItem *child(QObject &root, const char *name)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(name));
}

int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            count += std::abs(seen.red() - color.red()) <= 2 && std::abs(seen.green() - color.green()) <= 2
                     && std::abs(seen.blue() - color.blue()) <= 2;
        }
    }
    return count;
}

} // namespace

TEST(Scribble, ThePathRunsRightLoopsBackAndRunsRightAgain)
{
    const QPainterPath path = scribblePath(100, 18);
    ASSERT_EQ(path.elementCount(), 10);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(2, 7.56));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(98, 5.4));
    EXPECT_EQ(QPointF(path.elementAt(6)), QPointF(10, 11.88));
    EXPECT_EQ(path.currentPosition(), QPointF(92, 14.76));
    // Its second control point reaches past the band: the loop bulges to the right.
    EXPECT_NEAR(path.elementAt(4).x, 106, 1e-9);
}

TEST(Scribble, DrawsInAfterThreeTenthsOfASecondFastAtFirst)
{
    EXPECT_EQ(drawnAt(0), 0);
    EXPECT_EQ(drawnAt(0.29), 0);
    EXPECT_EQ(drawnAt(1.05), 1);
    EXPECT_EQ(drawnAt(3), 1);
    // Halfway through its time it is well past halfway along.
    EXPECT_GT(drawnAt(0.3 + 0.375), 0.6);
    double previous = 0;
    for (double t = 0.3; t <= 1.05; t += 0.05) {
        EXPECT_GE(drawnAt(t), previous) << t;
        previous = drawnAt(t);
    }
}

TEST(Scribbled, TheStrokeIsBehindTheWordAndTakesNoRoom)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Rectangle {
            width: 300; height: 120; color: "white"
            Scribbled { objectName: "still"; x: 20; y: 10; text: "updates"; font: Typography.font(Typography.ArchivoMedium, 52); tracking: -1.6 }
            Text { objectName: "plain"; text: "updates"; font: Typography.withTracking(Typography.font(Typography.ArchivoMedium, 52), -1.6) }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *still = child(*root, "still");
    QQuickItem *plain = child(*root, "plain");
    EXPECT_EQ(still->size(), plain->size());
    auto *stroke = still->findChild<ScribbleStroke *>();
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->drawn(), 1);
    // The band: 6 beyond either end of the word, from 11 above its bottom to 7 below.
    const QRectF band = stroke->mapRectToItem(still, stroke->boundingRect())
                            .adjusted(stroke->bleed(), stroke->bleed(), -stroke->bleed(), -stroke->bleed());
    EXPECT_EQ(band, QRectF(-6, still->height() - 11, still->width() + 12, 18));

    const QImage image = harness.render(*qobject_cast<QQuickItem *>(root.get()));
    EXPECT_GT(pixelsOf(image, paletteColor(PaletteName::accentFill, false, {}).toQColor()), 100);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(Scribbled, DrawingInStartsFromNothingAndReduceMotionDrawsItAtOnce)
{
    test::FoundationHarness harness;
    const auto drawing = harness.create(R"(Scribbled { text: "apps"; drawsIn: true })");
    ASSERT_TRUE(drawing) << test::describe(harness.warnings).toStdString();
    auto *stroke = drawing->findChild<ScribbleStroke *>();
    EXPECT_EQ(stroke->drawn(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stroke->drawn() == 1; }, 3000));

    harness.desktop.set({.reduceMotion = true});
    const auto reduced = harness.create(R"(Scribbled { text: "apps"; drawsIn: true })");
    EXPECT_EQ(reduced->findChild<ScribbleStroke *>()->drawn(), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(TitleBar, SeventyThreeHighWithTheLogoAndTheCloseButton16FromTheTrailingEdge)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Column {
            property int closed: 0
            TitleBar { objectName: "closable"; width: 500; closable: true; onCloseClicked: parent.closed += 1 }
            TitleBar { objectName: "plain"; width: 500 }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *closable = child(*root, "closable");
    EXPECT_EQ(closable->height(), 73);
    const auto closeOf = [](QQuickItem *bar) -> QQuickItem * {
        for (QQuickItem *item : bar->findChildren<QQuickItem *>()) {
            if (item->property("text") == QStringLiteral("Close"))
                return item;
        }
        return nullptr;
    };
    QQuickItem *close = closeOf(closable);
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->isVisible());
    const QRectF frame = close->mapRectToItem(closable, close->boundingRect());
    EXPECT_EQ(frame.right(), 500 - 16);
    EXPECT_EQ(frame.center().y(), 36);
    EXPECT_FALSE(closeOf(child(*root, "plain"))->isVisible());

    const QImage image = harness.render(*qobject_cast<QQuickItem *>(root.get()));
    // The logo in ink, 40 high, 32 in from the leading edge.
    int inkTop = 73;
    int inkBottom = 0;
    int inkLeft = 500;
    const QColor ink = paletteColor(PaletteName::ink, false, {}).toQColor();
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (pixelsOf(image.copy(x, y, 1, 1), ink) == 1) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
                inkLeft = std::min(inkLeft, x);
            }
        }
    }
    EXPECT_GE(inkTop, 16);
    EXPECT_LE(inkBottom, 56);
    EXPECT_GT(inkBottom - inkTop, 30);
    EXPECT_GE(inkLeft, 32);
    EXPECT_LT(inkLeft, 40);

    QTest::mouseClick(close->window(), Qt::LeftButton, {}, frame.center().toPoint());
    EXPECT_EQ(root->property("closed"), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(SlidingHighlight, TravelsFromTheLastHolderOnlyWhenTheHostAnimates)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Item {
            id: host
            property int selected: 0
            property alias animated: group.animated
            property var group: group
            width: 100; height: 100
            SlidingHighlightGroup { id: group; animated: true }
            Item {
                width: 100; height: 30
                SlidingHighlight { objectName: "first"; anchors.fill: parent; group: host.group; shown: host.selected === 0
                                   Rectangle { anchors.fill: parent; color: "black" } }
            }
            Item {
                y: 60; width: 100; height: 30
                SlidingHighlight { objectName: "second"; anchors.fill: parent; group: host.group; shown: host.selected === 1
                                   Rectangle { anchors.fill: parent; color: "black" } }
            }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    QQuickItem *second = child(*root, "second");

    // Animated: the second's highlight starts where the first's is, 60 above, and travels home.
    root->setProperty("selected", 1);
    EXPECT_EQ(second->property("dy").toDouble(), -60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->property("dy").toDouble() == 0; }, 3000));

    // Not animated: at once where it belongs.
    root->setProperty("animated", false);
    root->setProperty("selected", 0);
    EXPECT_EQ(child(*root, "first")->property("dy").toDouble(), 0);

    // No group: nothing changes at all.
    root->setProperty("animated", true);
    root->setProperty("group", QVariant::fromValue<QObject *>(nullptr));
    root->setProperty("selected", 1);
    EXPECT_EQ(second->property("dy").toDouble(), 0);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
