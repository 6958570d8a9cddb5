/*
 * Builds small QML scenes through FoundationHarness and checks four components by the pixels they
 * render, the properties they expose and their answers to simulated keys and clicks. Each test
 * creates its scene from inline QML, asserts that it exists while printing the gathered warnings,
 * inspects it, and requires that no warning was raised. For colours the scene is rendered first,
 * then faceOf turns an item into a pixel position and isNear compares that pixel with an expected
 * colour. Two lookups find the items: child follows QObject ownership, drawn follows the visual
 * tree.
 */
#include "ColorChecks.h"
#include "FoundationHarness.h"
#include "ui/foundation/PaletteColors.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// Searches the whole QObject tree below root, not only its direct children, and yields null when
// no QQuickItem has that name.
QQuickItem *child(QObject &root, const QString &name)
{
    return root.findChild<QQuickItem *>(name);
}

// An item below `root` by name, made by a Repeater too (those are no QObject children).
QQuickItem *drawn(QQuickItem &root, const QString &name)
{
    // Depth first: an item is compared before its own descendants, and the first match in that
    // order wins. The root itself is not compared.
    for (QQuickItem *item : root.childItems()) {
        if (item->objectName() == name)
            return item;
        if (QQuickItem *found = drawn(*item, name))
            return found;
    }
    return nullptr;
}

// A point of `item`'s face clear of its label: four points in from its leading edge.
QPoint faceOf(const QQuickItem &item)
{
    // For an item 32 high this is (4, 16) in its own coordinates. toPoint rounds to whole pixels,
    // and callers use the result directly as an image position, so one scene unit has to equal one
    // image pixel.
    const QPointF p = item.mapToScene(QPointF(4, item.height() / 2));
    return p.toPoint();
}

} // namespace

// The face is what a pointer and the enabled state change; the label is the caller's.
TEST(SquircleButton, HoverThinsTheFaceOnlyWhileEnabledAndDisabledDimsTheWhole)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Column {
            spacing: 4
            SquircleButton { objectName: "rest"; fill: "#204080"; Text { text: "Go" } }
            SquircleButton { objectName: "hovered"; fill: "#204080"; hovering: true; Text { text: "Go" } }
            SquircleButton { objectName: "disabled"; fill: "#204080"; enabled: false; Text { text: "Go" } }
            SquircleButton { objectName: "disabledHovered"; fill: "#204080"; enabled: false; hovering: true
                             Text { text: "Go" } }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    const QImage image = harness.render(*qobject_cast<QQuickItem *>(root.get()));
    const QColor fill(0x20, 0x40, 0x80);
    const QColor white(Qt::white);
    // A disabled button has opacity 0.45 whether or not the pointer is over it. If the hover
    // factor applied too, the opacity would be 0.45 * 0.88 = 0.396 and red 32 would come out near
    // 167 on white instead of 155, well outside the tolerance of 2.
    const struct Case {
        const char *name;
        QColor face;
    } cases[] = {
        {"rest", fill},
        {"hovered", over(fill, 0.88, white)},
        {"disabled", over(fill, 0.45, white)},
        {"disabledHovered", over(fill, 0.45, white)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QQuickItem *button = child(*root, QString::fromLatin1(c.name));
        ASSERT_TRUE(button);
        // The scene sets no height, so 32 has to come from the component itself.
        EXPECT_EQ(button->height(), 32);
        EXPECT_TRUE(isNear(image.pixelColor(faceOf(*button)), c.face, 2));
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(SelectButton, TheBadgeShowsOnlyWhileSelectingSomethingInPlainDigits)
{
    test::FoundationHarness harness;
    // The badge needs both conditions: a count of 3 stays hidden while not selecting, and a count
    // of 0 stays hidden while selecting. The title depends on selecting alone, and 1234 would
    // reveal a thousands separator.
    const struct Case {
        bool selecting;
        int count;
        const char *title;
        bool badge;
    } cases[] = {
        {false, 0, "Select", false}, {false, 3, "Select", false}, {true, 0, "Done", false},
        {true, 1, "Done", true},     {true, 1234, "Done", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.selecting) + " " + std::to_string(c.count));
        // Each case gets a fresh button; the last one is built from "SelectButton { selecting:
        // true; count: 1234 }".
        const auto button = harness.create(QStringLiteral("SelectButton { selecting: %1; count: %2 }")
                                               .arg(c.selecting ? "true" : "false")
                                               .arg(c.count)
                                               .toUtf8());
        ASSERT_TRUE(button) << test::describe(harness.warnings).toStdString();
        EXPECT_EQ(child(*button, QStringLiteral("selectTitle"))->property("text").toString(),
                  QString::fromLatin1(c.title));
        EXPECT_EQ(child(*button, QStringLiteral("selectBadge"))->isVisible(), c.badge);
        // The text is compared in every case, so it has to follow count even while the badge
        // around it is hidden.
        EXPECT_EQ(child(*button, QStringLiteral("selectCount"))->property("text").toString(), QString::number(c.count));
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(FilterTab, TheChosenTabKeepsItsRaisedFaceUnderThePointerAndEveryCountShows)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Rectangle {
            width: 360; height: 40; color: "white"
            Row {
                x: 4; y: 4; height: 32; spacing: 2
                FilterTab { objectName: "onHovered"; title: "All"; count: 1234; on: true; hovering: true; height: 32 }
                FilterTab { objectName: "hovered"; title: "Failed"; count: 0; hovering: true; height: 32 }
                FilterTab { objectName: "rest"; title: "Other"; count: 7; height: 32 }
            }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    const QImage image = harness.render(*qobject_cast<QQuickItem *>(root.get()));
    const QColor white(Qt::white);
    // The first tab is both on and hovered, which shows that the raised face wins over the hover
    // tint. The hover colour is translucent, so its expected face is worked out on the white
    // rectangle behind the tabs; a tab at rest paints no face and leaves that white.
    const struct Case {
        const char *name;
        QColor face;
        QString count;
        QColor digits;
    } cases[] = {
        {"onHovered", light(PaletteName::surface), QStringLiteral("1234"), light(PaletteName::onAccent)},
        {"hovered", over(light(PaletteName::hover), 1, white), QStringLiteral("0"), light(PaletteName::inkSecondary)},
        {"rest", white, QStringLiteral("7"), light(PaletteName::inkSecondary)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem *tab = child(*root, QString::fromLatin1(c.name));
        ASSERT_TRUE(tab);
        EXPECT_TRUE(isNear(image.pixelColor(faceOf(*tab)), c.face, 2));
        // Searched below the tab and not below the root, because every tab has an item of this
        // name and a search from the root would find the same one each time.
        QQuickItem *count = child(*tab, QStringLiteral("tabCount"));
        EXPECT_EQ(count->property("text").toString(), c.count);
        EXPECT_EQ(count->property("color").value<QColor>(), c.digits);
        EXPECT_TRUE(child(*tab, QStringLiteral("tabBadge"))->isVisible());
    }
    // The raised face has its border; the hover tint has none.
    QQuickItem *on = child(*root, QStringLiteral("onHovered"));
    // The border is a grouped property held as an object, so its width is read through that
    // object.
    EXPECT_EQ(child(*on, QStringLiteral("tabFace"))->property("border").value<QObject *>()->property("width"), 1);
    EXPECT_TRUE(child(*on, QStringLiteral("tabShadow"))->isVisible());
    EXPECT_FALSE(child(*child(*root, QStringLiteral("hovered")), QStringLiteral("tabShadow"))->isVisible());
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

// The buttons come as a view's own array or as a presenter's list model; either way a press
// reports the button's position and role, which is what an owner acts on.
TEST(QMAlert, ButtonsKeepTheirOrderAndReturnAndEscapeFindTheirRoles)
{
    // The same three buttons in both forms, with the default one last, so the expected answers
    // below hold for either.
    const char *const forms[] = {
        R"([{label: "Cancel", role: "cancel"}, {label: "Clear History", role: "destructive"},
            {label: "Keep a copy", role: "default"}])",
        R"(ListModel {
               ListElement { label: "Cancel"; role: "cancel" }
               ListElement { label: "Clear History"; role: "destructive" }
               ListElement { label: "Keep a copy"; role: "default" }
           })",
    };
    for (const char *buttons : forms) {
        SCOPED_TRACE(buttons);
        // A harness for each form keeps the warnings of one from being counted against the other.
        test::FoundationHarness harness;
        const auto root = harness.create(QStringLiteral(R"(
            Rectangle {
                property var answers: []
                property int closes: 0
                property alias alert: alert
                width: 400; height: 300; color: "white"
                QMAlert {
                    id: alert
                    title: "Clear all history?"
                    message: "Gone for good."
                    buttons: %1
                    onAnswered: (index, role) => parent.answers = parent.answers.concat([index + ":" + role])
                    onClosed: parent.closes += 1
                }
            })")
                                             .arg(QString::fromUtf8(buttons))
                                             .toUtf8());
        ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
        // The alias on the root hands out the alert, since an id cannot be looked up from C++.
        auto *alert = root->property("alert").value<QQuickItem *>();
        harness.render(*qobject_cast<QQuickItem *>(root.get()));
        // An item has a window only once it is part of a scene, so the render has to come before
        // this call.
        QQuickWindow *window = alert->window();
        window->requestActivate();
        // Key presses go to the focus of the active window, so the alert is shown only after
        // activation has succeeded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        alert->setProperty("shown", true);

        const QStringList titles = {QStringLiteral("Cancel"), QStringLiteral("Clear History"),
                                    QStringLiteral("Keep a copy")};
        // Starts below zero so that a first button at the very top still passes; after that each
        // button must lie strictly lower than the one before.
        double lastY = -1;
        for (int i = 0; i < titles.size(); ++i) {
            // The buttons are numbered from 0 by position and are found through the visual tree,
            // where items made by a Repeater appear.
            QQuickItem *button = drawn(*alert, QStringLiteral("alertButton%1").arg(i));
            ASSERT_TRUE(button);
            EXPECT_EQ(button->property("title").toString(), titles[i]);
            EXPECT_GT(button->mapToScene(QPointF()).y(), lastY);
            lastY = button->mapToScene(QPointF()).y();
        }
        // Return picks the default button at index 2 and Escape the cancel button at index 0,
        // wherever they stand; the click then hits index 1. The shown property is not set again in
        // between, so the alert has to go on answering until its owner hides it.
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          drawn(*alert, QStringLiteral("alertButton1"))->mapToScene(QPointF(20, 10)).toPoint());
        EXPECT_EQ(root->property("answers").toStringList(), QStringList({"2:default", "0:cancel", "1:destructive"}));
        // Every answer also raises closed, so three presses give three closes.
        EXPECT_EQ(root->property("closes"), 3);
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }
}

// Without a cancel or a default button the keys answer nothing.
TEST(QMAlert, KeysWithoutTheirRoleDoNothing)
{
    test::FoundationHarness harness;
    // The only button carries no role at all, so neither key has a button to stand for.
    const auto root = harness.create(R"(
        Rectangle {
            property int answers: 0
            property alias alert: alert
            width: 400; height: 300; color: "white"
            QMAlert { id: alert; title: "Done"; buttons: [{label: "OK"}]; onAnswered: parent.answers += 1 }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    auto *alert = root->property("alert").value<QQuickItem *>();
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    QQuickWindow *window = alert->window();
    window->requestActivate();
    // Activation matters here too: without it the keys might not arrive, and a count of 0 would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    alert->setProperty("shown", true);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(root->property("answers"), 0);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
