#include "FoundationHarness.h"
#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "ui/foundation/PaletteColors.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

QQuickItem *child(QObject &root, const char *name)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(name));
}

QColor light(PaletteName name, double opacity = 1)
{
    QColor color = paletteColor(name, false, {}).toQColor();
    const double a = color.alphaF() * opacity;
    return QColor::fromRgbF(float(color.redF() * a + 1 - a), float(color.greenF() * a + 1 - a),
                            float(color.blueF() * a + 1 - a));
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

QString spoken(QQuickItem *item, QAccessible::Text text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(text) : QStringLiteral("(none)");
}

void type(QQuickWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

QQuickWindow *activeWindowOf(QQuickItem *item)
{
    QQuickWindow *window = item->window();
    window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

} // namespace

TEST(SearchField, EscapeClearsAQueryAndOnAnEmptyFieldGoesOnToTheWindow)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Rectangle {
            property int escapes: 0
            width: 300; height: 60; color: "white"
            EscapeShortcut { onActivated: parent.escapes += 1 }
            SearchField { objectName: "field"; x: 10; y: 10; width: 280; prompt: "Search apps" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *field = child(*root, "field");
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    QQuickWindow *window = activeWindowOf(field);
    field->forceActiveFocus();
    ASSERT_TRUE(field->property("focused").toBool());

    type(window, "abc");
    EXPECT_EQ(field->property("text"), "abc");
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(field->property("text"), "");
    EXPECT_EQ(root->property("escapes"), 0);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(root->property("escapes"), 1);
    EXPECT_TRUE(field->property("focused").toBool());
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(SearchField, TheClearButtonShowsOnlyWithAQueryAndLeavesTheFocusInTheField)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Rectangle {
            width: 300; height: 60; color: "white"
            SearchField { objectName: "field"; x: 10; y: 10; width: 280; prompt: "Search apps" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *field = child(*root, "field");
    auto *clear = field->property("clearButton").value<QQuickItem *>();
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    QQuickWindow *window = activeWindowOf(field);
    EXPECT_FALSE(clear->isVisible());

    field->forceActiveFocus();
    type(window, "notes");
    ASSERT_TRUE(clear->isVisible());
    EXPECT_EQ(spoken(clear, QAccessible::Name), "Clear search");
    QTest::mouseClick(window, Qt::LeftButton, {}, clear->mapToScene({6.5, 6.5}).toPoint());
    EXPECT_EQ(field->property("text"), "");
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(field->property("focused").toBool());
    // Typing goes on where it was.
    type(window, "x");
    EXPECT_EQ(field->property("text"), "x");

    // Focus draws the accent outline; under Reduce Motion at once.
    harness.desktop.set({.reduceMotion = true});
    field->setFocus(false);
    child(*root, "field")->parentItem()->forceActiveFocus();
    EXPECT_EQ(field->property("focusLine").toDouble(), 0);
    field->forceActiveFocus();
    EXPECT_EQ(field->property("focusLine").toDouble(), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(RowCheckbox, AClickWithinSixPointsOfTheBoxTogglesIt)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Rectangle {
            width: 60; height: 60; color: "white"
            RowCheckbox { objectName: "box"; x: 22; y: 22; name: "Notes"; onClicked: checked = !checked }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *box = child(*root, "box");
    EXPECT_EQ(box->size(), QSizeF(16, 16));
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    QQuickWindow *window = box->window();

    const struct {
        QPoint at;
        bool toggles;
    } clicks[] = {{{30, 30}, true},  {{17, 30}, true}, {{15, 30}, false}, {{43, 30}, true},
                  {{45, 30}, false}, {{30, 17}, true}, {{30, 45}, false}, {{17, 17}, true}};
    for (const auto &click : clicks) {
        SCOPED_TRACE(click.at.x() * 100 + click.at.y());
        const bool before = box->property("checked").toBool();
        QTest::mouseClick(window, Qt::LeftButton, {}, click.at);
        EXPECT_EQ(box->property("checked").toBool(), before != click.toggles);
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(RowCheckbox, ReadsAsSelectingTheNamedRowOrAsItsState)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Row {
            RowCheckbox { objectName: "named"; name: "Notes" }
            RowCheckbox { objectName: "checked"; name: "Notes"; checked: true }
            RowCheckbox { objectName: "unnamed" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    const struct {
        const char *box;
        QString name, value;
        bool toggle, checked, selected;
    } cases[] = {
        {"named", "Select Notes", "Not selected", true, false, false},
        {"checked", "Select Notes", "Selected", true, true, false},
        {"unnamed", "Not selected", "", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        QQuickItem *box = child(*root, c.box);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
        EXPECT_EQ(accessible->text(QAccessible::Description), c.value);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(bool(accessible->state().checkable), c.toggle);
        EXPECT_EQ(bool(accessible->state().checked), c.checked);
    }
    // Without a name a checked box is a selected button.
    child(*root, "unnamed")->setProperty("checked", true);
    QAccessibleInterface *unnamed = QAccessible::queryAccessibleInterface(child(*root, "unnamed"));
    EXPECT_EQ(unnamed->text(QAccessible::Name), "Selected");
    EXPECT_TRUE(unnamed->state().selected);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(SidebarItem, CompactIsTheIconAloneIn44Square)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Column {
            SidebarItem { objectName: "compact"; title: "Updates"; symbol: "arrow.down.circle"; count: 3; compact: true }
            SidebarItem { objectName: "expanded"; title: "Updates"; symbol: "arrow.down.circle"; count: 3 }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    EXPECT_EQ(child(*root, "compact")->size(), QSizeF(44, 44));
    EXPECT_EQ(child(*root, "expanded")->size(), QSizeF(12 + 20 + 12 + 148 + 12, 44));
    EXPECT_EQ(spoken(child(*root, "expanded"), QAccessible::Name), "Updates");
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(SidebarItem, TheBadgeWinsOverTheCountWhichTheSystemLocaleWrites)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Column {
            SidebarItem { objectName: "badged"; title: "Tools"; symbol: "terminal"; count: 5; badge: "New" }
            SidebarItem { objectName: "none"; title: "History"; symbol: "clock"; count: 0 }
            SidebarItem { objectName: "many"; title: "Apps"; symbol: "square.grid.2x2.fill"; count: 1234
                          countLocale: "en_US" }
            SidebarItem { objectName: "german"; title: "Apps"; symbol: "square.grid.2x2.fill"; count: 1234
                          countLocale: "de_DE" }
            SidebarItem { objectName: "plain"; title: "Backups"; symbol: "externaldrive" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    const auto part = [&](const char *item, const char *name) { return child(*child(*root, item), name); };
    const auto countText = [&](const char *item) { return part(item, "countText")->property("text").toString(); };
    const auto countColor = [&](const char *item) {
        return part(item, "countText")->property("color").value<QColor>();
    };

    EXPECT_TRUE(part("badged", "badge")->isVisible());
    EXPECT_FALSE(part("badged", "count")->isVisible());
    bool badgeInCapitals = false;
    for (QQuickItem *item : part("badged", "badge")->childItems())
        badgeInCapitals |= item->property("text") == "NEW";
    EXPECT_TRUE(badgeInCapitals);

    EXPECT_TRUE(part("none", "count")->isVisible());
    EXPECT_EQ(countText("none"), "0");
    EXPECT_EQ(countColor("none"), paletteColor(PaletteName::inkSecondary, false, {}).toQColor());
    EXPECT_EQ(countText("many"), "1,234");
    EXPECT_EQ(countColor("many"), paletteColor(PaletteName::ink, false, {}).toQColor());
    EXPECT_EQ(countText("german"), "1.234");
    EXPECT_GE(part("many", "count")->width(), 22);
    EXPECT_FALSE(part("plain", "count")->isVisible());
    EXPECT_FALSE(part("plain", "badge")->isVisible());
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(SidebarItem, ThePointerFillsAnUnselectedItemOnly)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Column {
            SidebarItem { title: "Apps"; symbol: "square.grid.2x2.fill"; hovering: true }
            SidebarItem { title: "Updates"; symbol: "arrow.down.circle"; hovering: true; selected: true }
            SidebarItem { title: "Tools"; symbol: "terminal" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    const QImage image = harness.render(*qobject_cast<QQuickItem *>(root.get()));
    // Left of the icon, in the middle of each row.
    EXPECT_TRUE(near(image.pixelColor(6, 22), light(PaletteName::hover)));
    EXPECT_TRUE(near(image.pixelColor(6, 66), light(PaletteName::ink, 0.11)));
    EXPECT_EQ(image.pixelColor(6, 110), QColor(Qt::white));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(SidebarItem, ACompactItemTellsItsTitleOnHoverAndAnExpandedOneNever)
{
    test::FakeClock clock;
    test::FoundationHarness harness;
    harness.foundation.setClock(clock);
    const auto root = harness.create(R"(
        Column {
            SidebarItem { objectName: "compact"; title: "Updates"; symbol: "arrow.down.circle"; compact: true }
            SidebarItem { objectName: "expanded"; title: "History"; symbol: "clock" }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    const auto tipOf = [&](const char *name) {
        for (QObject *object : child(*root, name)->children()) {
            if (object->property("title").isValid() && object->property("showing").isValid())
                return object;
        }
        return static_cast<QObject *>(nullptr);
    };
    for (const char *name : {"compact", "expanded"}) {
        SCOPED_TRACE(name);
        QQuickItem *item = child(*root, name);
        QQuickWindow *window = item->window();
        const QPoint middle = item->mapToScene({22, 22}).toPoint();
        QTest::mouseMove(window, middle - QPoint(1, 0));
        QTest::mouseMove(window, middle);
        ASSERT_TRUE(item->property("hovering").toBool());
        clock.advance(400ms);
        QCoreApplication::processEvents();
        QObject *tip = tipOf(name);
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->property("showing").toBool(), item == child(*root, "compact"));
        EXPECT_EQ(tip->property("text"), item->property("title"));
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(CancelButton, An18PointDiscIn24SquareThatTurnsTheAlertColourUnderThePointer)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Row {
            CancelButton { objectName: "rest"; name: "Notes" }
            CancelButton { objectName: "hovered"; name: "Notes"; hovering: true }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *rest = child(*root, "rest");
    EXPECT_EQ(rest->size(), QSizeF(24, 24));
    const QImage image = harness.render(*qobject_cast<QQuickItem *>(root.get()));
    // Inside the disc beside the cross, and just outside the disc.
    EXPECT_TRUE(near(image.pixelColor(12, 5), light(PaletteName::ink, 0.06)));
    EXPECT_TRUE(near(image.pixelColor(24 + 12, 5), light(PaletteName::alert)));
    EXPECT_EQ(image.pixelColor(24 + 12, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(12, 1), QColor(Qt::white));
    EXPECT_EQ(spoken(rest, QAccessible::Name), "Cancel updating Notes");
    EXPECT_EQ(rest->property("helpText"), "Cancel");
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
