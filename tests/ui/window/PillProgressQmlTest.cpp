/*
 * Builds the rescan control from its QML resource and follows how its button, outline, labels and
 * focus ring answer to property changes. The tests reach the parts inside through object names or
 * C++ types, set properties on the control from outside, and read the parts back at once or after
 * a timed wait. The harness holds the engine and the QML warnings, which the tests on the control
 * expect to be empty at the end. The last test needs no QML: it paints a PillProgressItem into an
 * image and looks at single pixels.
 */
#include "ui/window/PillProgressItem.h"

#include "FoundationHarness.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillmoss::test {
namespace {

class RescanQml : public ::testing::Test
{
protected:
    // The component is gone when this returns, but the item lives on with the caller. The engine
    // belongs to the fixture, so it outlives an item held in a test body.
    std::unique_ptr<QQuickItem> control(const QVariantMap &properties)
    {
        QQmlComponent component(&harness.engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Window/RescanControl.qml")));
        return FoundationHarness::createItem(component, properties);
    }

    FoundationHarness harness;
};

TEST_F(RescanQml, ButtonNamesItsActionAndTakesNoClicksWhileScanning)
{
    const auto item = control({{QStringLiteral("stamp"), QStringLiteral("Last read today")},
                               {QStringLiteral("busyLabel"), QStringLiteral("Checking for updates")}});
    ASSERT_TRUE(item);
    auto *button = item->findChild<QQuickItem *>(QStringLiteral("rescanButton"));
    ASSERT_TRUE(button);
    auto *outline = item->findChild<PillProgressItem *>();
    ASSERT_TRUE(outline);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(outline->isVisible());

    item->setProperty("scanning", true);
    item->setProperty("progress", 0.4);
    EXPECT_FALSE(button->isEnabled());
    // No events have run since the assignment, so a springing fraction cannot have reached 0.4
    // yet. With reduced motion there is no spring to catch, and the check is skipped.
    if (!outline->reduceMotion()) {
        EXPECT_LT(outline->fraction().toDouble(), 0.4) << "a known share springs there, it does not jump";
    }
    QTRY_COMPARE_WITH_TIMEOUT(outline->fraction().toDouble(), 0.4, 2000);
    EXPECT_FALSE(outline->animates()) << "a known share needs no frames";
    // An invalid QVariant takes the known share away while the scan goes on, so the outline is
    // back to needing frames unless motion is reduced.
    item->setProperty("progress", QVariant());
    EXPECT_EQ(outline->animates(), !outline->reduceMotion());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// The busy label fades in over the stamp rather than replacing it, and back when the scan ends;
// the ring shows only while the button holds keyboard focus.
TEST_F(RescanQml, LabelCrossFadesAndTheRingFollowsFocus)
{
    const auto item = control({{QStringLiteral("stamp"), QStringLiteral("Last read today")},
                               {QStringLiteral("busyLabel"), QStringLiteral("Checking for updates")}});
    ASSERT_TRUE(item);
    auto *stamp = item->findChild<QQuickItem *>(QStringLiteral("stampText"));
    auto *busy = item->findChild<QQuickItem *>(QStringLiteral("busyText"));
    auto *ring = item->findChild<QQuickItem *>(QStringLiteral("rescanFocusRing"));
    auto *button = item->findChild<QQuickItem *>(QStringLiteral("rescanButton"));
    ASSERT_TRUE(stamp && busy && ring && button);
    const bool reduceMotion = item->property("reduceMotion").toBool();

    // The second pass starts where the first one ended, with busy at 1 and stamp at 0. The waits
    // at the end of a pass are therefore needed for the opacity checks of the next.
    for (const bool scanning : {true, false}) {
        item->setProperty("scanning", scanning);
        QQuickItem *in = scanning ? busy : stamp;
        QQuickItem *out = scanning ? stamp : busy;
        if (!reduceMotion) {
            EXPECT_LT(in->opacity(), 1.0) << "scanning " << scanning;
            EXPECT_GT(out->opacity(), 0.0) << "scanning " << scanning;
        }
        QTRY_COMPARE_WITH_TIMEOUT(in->opacity(), 1.0, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(out->opacity(), 0.0, 1000);
    }

    QQuickWindow window;
    // An item can only get active focus inside a window, so the control has to join the scene
    // before focus is forced on the button.
    item->setParentItem(window.contentItem());
    window.show();
    EXPECT_FALSE(ring->property("focused").toBool());
    button->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ring->property("focused").toBool());
    // The window is declared after the item and so is destroyed first. The item leaves the scene
    // beforehand, as the test and not the window owns it.
    item->setParentItem(nullptr);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// The segment darkens the outline's start with a known share and leaves the far side as track.
TEST_F(RescanQml, OutlinePaintsTheSegmentFromTheTop)
{
    QQuickWindow window;
    window.resize(220, 60);
    PillProgressItem outline(window.contentItem());
    outline.setSize(QSizeF(200, 40));
    outline.setTrackColor(QColor(0xD6, 0xD4, 0xD0));
    outline.setInkColor(Qt::black);
    // A pill of 200 by 40 is about 446 long, so a tenth is roughly 45 units. Starting at x = 100
    // on the top edge, the segment ends near x = 145 and covers the pixel at 110.
    outline.setFraction(0.1);
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    outline.paint(&painter);
    painter.end();
    // Just right of the top's middle lies the segment; the bottom's middle is only track.
    EXPECT_LT(qGray(image.pixel(110, 1)), 60);
    const QColor bottom = image.pixelColor(100, 38);
    // The image began fully transparent, so an alpha above 0 shows that the track was painted
    // here. Its colour has a gray value of 212, well over the limit of 150, while black ink would
    // give 0.
    EXPECT_GT(bottom.alpha(), 0);
    EXPECT_GT(qGray(bottom.rgb()), 150);
}

} // namespace
} // namespace quillmoss::test
