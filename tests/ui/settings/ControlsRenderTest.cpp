/*
 * Draws the settings controls from small QML snippets and checks how they look and react. Each
 * test creates a harness, has make() build and render a snippet in it, then clicks, sets
 * properties or changes a stored default, and reads back properties, colours and signals. The
 * harness comes before the root object in each test, so the root is destroyed first. Colours are
 * compared with the harness's palette by name, not with fixed values. States that a control
 * animates towards are polled for, while those that must change at once are read directly.
 */
#include "FoundationHarness.h"
#include "support/Eventually.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmoss;

namespace {

// Searches only below root, at any depth, so a test whose control is the root itself uses root
// directly. Gives null when no item has that object name.
QQuickItem *child(QObject &root, const char *name)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(name));
}

// Controls expose their inner parts as properties, which reaches them without depending on how
// they are nested. Gives null when the property is missing or holds no item.
QQuickItem *itemProperty(QObject &object, const char *name)
{
    return object.property(name).value<QQuickItem *>();
}

// QTest takes window coordinates, so the centre is mapped out of the item first. The item has to
// be in a window already, which make() sees to by rendering.
void clickCentre(QQuickItem &item)
{
    QTest::mouseClick(item.window(), Qt::LeftButton, {}, item.mapToScene(item.boundingRect().center()).toPoint());
}

QColor paletteColor(test::FoundationHarness &harness, const char *name)
{
    return harness.foundation.palette().property(name).value<QColor>();
}

// Puts the Settings import in front of the body, so a body may start with imports of its own
// before its root object. A gtest ASSERT needs a function returning void, so a failure here is
// only recorded along with the QML warnings, and the caller has to stop on a null root.
std::unique_ptr<QObject> make(test::FoundationHarness &harness, const QByteArray &body)
{
    auto root = harness.create("import Quillmoss.Settings\n" + body);
    EXPECT_TRUE(root) << test::describe(harness.warnings).toStdString();
    if (root)
        harness.render(*qobject_cast<QQuickItem *>(root.get()));
    return root;
}

// The texts an item and everything in it show.
QStringList shownTexts(const QObject &root)
{
    QStringList texts;
    for (const QQuickItem *item : root.findChildren<QQuickItem *>()) {
        if (item->property("text").isValid())
            texts.append(item->property("text").toString());
    }
    return texts;
}

} // namespace

TEST(Toggle34, ADisabledSwitchAndItsTipAreDimmedAndIgnoreClicks)
{
    test::FoundationHarness harness;
    const auto root = make(harness, R"(
        Item {
            width: 300; height: 60
            Toggle34 { objectName: "toggle"; x: 10; y: 10; label: "Keep the previous version"; info: "A copy."
                       enabled: false; onToggled: value => isOn = value }
        })");
    ASSERT_TRUE(root);
    QQuickItem *toggle = child(*root, "toggle");
    QQuickItem *button = itemProperty(*toggle, "button");
    QQuickItem *tip = itemProperty(*toggle, "infoTip");

    // The order matters: isOn starts false and must still be false after the click on the disabled
    // switch, so the second click, now enabled, is what turns it on.
    const struct {
        bool enabled;
        double opacity;
        bool isOnAfterClick;
        const char *value;
    } cases[] = {
        {false, 0.42, false, "Off"},
        {true, 1.0, true, "On"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.enabled);
        toggle->setEnabled(c.enabled);
        EXPECT_DOUBLE_EQ(button->opacity(), c.opacity);
        EXPECT_DOUBLE_EQ(tip->opacity(), c.opacity);
        EXPECT_TRUE(tip->isVisible());
        clickCentre(*button);
        EXPECT_EQ(toggle->property("isOn").toBool(), c.isOnAfterClick);
        EXPECT_EQ(toggle->property("accessibleValue").toString(), QString::fromLatin1(c.value));
    }
    // The tip lies outside the button: clicking it never flips the switch.
    clickCentre(*tip);
    EXPECT_TRUE(toggle->property("isOn").toBool());
}

// A switch shows its setting: a click only asks for the change, so a refused change or a later
// change made elsewhere still shows.
TEST(Toggle34, ASwitchBoundToASettingFollowsItAfterAClick)
{
    test::FoundationHarness harness;
    const auto root = make(harness, R"(
        Item {
            width: 300; height: 60
            property bool setting: false
            property bool refuses: false
            Toggle34 { objectName: "toggle"; x: 10; y: 10; label: "Check automatically"; isOn: parent.setting
                       onToggled: value => { if (!parent.refuses) parent.setting = value; } }
        })");
    ASSERT_TRUE(root);
    QQuickItem *toggle = child(*root, "toggle");
    QQuickItem *button = itemProperty(*toggle, "button");
    // The signal is declared in QML and has no C++ member to point to, so the spy needs the text
    // form.
    QSignalSpy toggled(toggle, SIGNAL(toggled(bool)));

    // The click emits toggled, the handler writes the setting, and the binding brings the new
    // value back into isOn.
    clickCentre(*button);
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggle->property("isOn").toBool());
    // Works only while the binding is alive. Had the control assigned isOn itself on the click,
    // the binding would be gone and the switch would stay on here.
    root->setProperty("setting", false);
    EXPECT_FALSE(toggle->property("isOn").toBool());

    root->setProperty("refuses", true);
    // The request is still sent, which makes the second signal, but the setting does not change
    // and so neither does the switch.
    clickCentre(*button);
    EXPECT_EQ(toggled.size(), 2);
    EXPECT_FALSE(toggle->property("isOn").toBool());
}

// Assistive tools read the state off the button: on a switch that was on from the start it
// read off until the setting changed.
TEST(Toggle34, ItsButtonCarriesTheStateFromTheStartAndAfterARefusedClick)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        test::FoundationHarness harness;
        // Wrapped in QByteArray because string literals cannot be joined with +. The handler is
        // empty, so any click counts as refused.
        const auto root = make(harness, QByteArray(R"(
            Item {
                width: 300; height: 60
                Toggle34 { objectName: "toggle"; x: 10; y: 10; label: "Auto-update"; isOn: )")
                                            + (on ? "true" : "false") + R"(
                           onToggled: value => {} }
            })");
        ASSERT_TRUE(root);
        QQuickItem *toggle = child(*root, "toggle");
        QQuickItem *button = itemProperty(*toggle, "button");
        // Read before anything has changed, so the state has to come from the initial value and
        // not from a change signal.
        EXPECT_EQ(button->property("checked").toBool(), on);
        clickCentre(*button);
        EXPECT_EQ(toggle->property("isOn").toBool(), on);
        EXPECT_EQ(button->property("checked").toBool(), on) << "the refused click left the button flipped";
        // After a refused click the button must still follow isOn; a link broken by that click
        // would leave it at the old value.
        toggle->setProperty("isOn", !on);
        EXPECT_EQ(button->property("checked").toBool(), !on);
    }
}

TEST(Toggle34, TheKnobSpringsOverAndJumpsUnderReduceMotion)
{
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        test::FoundationHarness harness;
        // Set before the control is made, so the very first change of isOn already obeys it.
        harness.desktop.set({.reduceMotion = reduceMotion});
        const auto root = make(harness, R"(Toggle34 { label: "Autopilot" })");
        ASSERT_TRUE(root);
        QQuickItem *knob = itemProperty(*root, "knob");
        EXPECT_EQ(knob->x(), 3);
        root->setProperty("isOn", true);
        // Off to on: 3 from the leading end to 3 from the trailing end of the 34-wide track.
        if (reduceMotion) {
            // The knob is 12 wide: 34 for the track less 3 at the trailing end puts its right edge
            // at 31, and 31 − 12 = 19. With reduced motion it has to be there right after the
            // property is set.
            EXPECT_EQ(knob->x(), 19);
        } else {
            // Read straight after the change, when a moving knob cannot have arrived yet. The
            // exact comparison below comes true once the spring has settled.
            EXPECT_LT(knob->x(), 19);
            EXPECT_TRUE(test::eventually([&] { return knob->x() == 19; }));
        }
    }
}

TEST(Radio, OnlyAnUncheckedRowIsWashedWhileHovered)
{
    test::FoundationHarness harness;
    const auto root = make(harness, R"(Radio { label: "Ask each time"; note: "A line under it." })");
    ASSERT_TRUE(root);
    QQuickItem *wash = itemProperty(*root, "wash");
    // Covers all four pairs of the two flags. A checked row stays clear even under the pointer, so
    // hovering alone must not decide the wash.
    const struct {
        bool checked;
        bool hovering;
        bool washed;
    } cases[] = {{false, false, false}, {false, true, true}, {true, true, false}, {true, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.checked << c.hovering);
        root->setProperty("checked", c.checked);
        // The flag is set directly, so the result does not depend on where a real pointer happens
        // to be.
        root->setProperty("hovering", c.hovering);
        EXPECT_EQ(wash->property("color").value<QColor>(),
                  c.washed ? paletteColor(harness, "hover") : QColor(Qt::transparent));
    }
}

TEST(Segmented, SegmentsShareTheWidthAndAClickWritesItsValue)
{
    test::FoundationHarness harness;
    const auto root = make(harness, R"(
        Segmented {
            width: 420
            options: widths.options
            selection: "1"

            OptionList {
                id: widths

                type: "ConcurrentUpdates"
            }
        })");
    ASSERT_TRUE(root);
    QList<QQuickItem *> segments;
    // The container may hold helper items such as a Repeater beside the segments, so only children
    // with an "on" property count.
    for (QQuickItem *item : itemProperty(*root, "segments")->childItems()) {
        if (item->property("on").isValid())
            segments.append(item);
    }
    ASSERT_EQ(segments.size(), 4);
    // Laid out on whole pixels.
    for (QQuickItem *segment : segments)
        EXPECT_NEAR(segment->width(), segments.first()->width(), 1);
    EXPECT_TRUE(segments.at(1)->property("on").toBool());

    // Choosing the chosen segment again writes it again.
    QSignalSpy activated(root.get(), SIGNAL(activated(QVariant)));
    // Index 2 holds the value "2". The second round clicks the segment that is already chosen: the
    // selection stays the same, yet activated has to fire again.
    for (const int index : {2, 2}) {
        clickCentre(*segments.at(index));
        EXPECT_EQ(root->property("selection").toString(), QStringLiteral("2"));
        EXPECT_TRUE(segments.at(2)->property("on").toBool());
    }
    // The chosen segment keeps its marker under the pointer.
    segments.at(2)->setProperty("hovering", true);
    EXPECT_EQ(itemProperty(*segments.at(2), "face")->property("color").value<QColor>(),
              paletteColor(harness, "accentFill"));
    // Stops the test if a signal is missing, because at(1) below needs a second entry.
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).first().toString(), QStringLiteral("2"));
}

TEST(SettingsTabButton, SixTabsShareTheBarAndOnlyTheSelectedOneIsInked)
{
    test::FoundationHarness harness;
    // Equal preferred widths with fillWidth make the tabs share the bar evenly whatever the length
    // of their titles. Six tabs with five gaps of 4 leave 580 of the 600, or about 96.7 each, so
    // whole-pixel widths can differ by one.
    const auto root = make(harness, R"(
        import QtQuick.Layouts
        RowLayout {
            width: 600
            spacing: 4
            Repeater {
                model: SettingsTabs.all
                SettingsTabButton {
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    page: modelData
                    selected: modelData === "sources"
                }
            }
        })");
    ASSERT_TRUE(root);
    QList<QQuickItem *> buttons;
    // The Repeater is a child of the layout too but has no page, so it is passed over.
    for (QQuickItem *item : qobject_cast<QQuickItem *>(root.get())->childItems()) {
        if (item->property("page").isValid())
            buttons.append(item);
    }
    ASSERT_EQ(buttons.size(), 6);
    QStringList pages;
    for (QQuickItem *button : buttons) {
        pages.append(button->property("page").toString());
        EXPECT_NEAR(button->width(), buttons.first()->width(), 1);
        const bool selected = button->property("selected").toBool();
        // Each tab is hovered, the selected one included, to show that its ink fill wins over the
        // hover wash.
        button->setProperty("hovering", true);
        // The wash fades in.
        const QColor fill = selected ? paletteColor(harness, "ink") : paletteColor(harness, "hover");
        EXPECT_TRUE(
            test::eventually([&] { return itemProperty(*button, "face")->property("color").value<QColor>() == fill; }));
        EXPECT_EQ(button->property("foreground").value<QColor>(),
                  selected ? paletteColor(harness, "surface") : paletteColor(harness, "ink"));
    }
    EXPECT_EQ(pages, QStringList({"general", "updates", "sources", "appearance", "shortcuts", "about"}));
}

TEST(SettingsTabButton, ItsTitleFollowsASwitchOfTheAppLanguageInPlace)
{
    test::FoundationHarness harness({{QStringLiteral("appLanguage"), QStringLiteral("en")}});
    const auto root = make(harness, R"(SettingsTabButton { page: "general" })");
    ASSERT_TRUE(root);
    EXPECT_TRUE(shownTexts(*root).contains(QStringLiteral("General")));

    // The same root object is read again without polling, so the new title has to be in place as
    // soon as the setting is written. A binding that breaks on the switch would show up in the
    // warnings.
    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    EXPECT_TRUE(shownTexts(*root).contains(QStringLiteral("Allgemein"))) << shownTexts(*root).join(u", ").toStdString();
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(ThemePicker, ItsSwatchNamesFollowASwitchOfTheAppLanguageInPlace)
{
    test::FoundationHarness harness({{QStringLiteral("appLanguage"), QStringLiteral("en")}});
    const auto root = make(harness, R"(ThemePicker {})");
    ASSERT_TRUE(root);
    // Looks the swatches up afresh on each call, so it stays valid even if the language switch
    // replaces them.
    const auto names = [&] {
        QStringList names;
        for (const QQuickItem *item : itemProperty(*root, "swatches")->childItems()) {
            if (item->property("chosen").isValid())
                names.append(item->property("name").toString());
        }
        return names;
    };
    EXPECT_TRUE(names().contains(QStringLiteral("Grey"))) << names().join(u", ").toStdString();

    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    EXPECT_TRUE(names().contains(QStringLiteral("Grau"))) << names().join(u", ").toStdString();
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(ThemePicker, AClickStoresTheSwatchsThemeAndTheRingMarksIt)
{
    test::FoundationHarness harness;
    const auto root = make(harness, R"(ThemePicker {})");
    ASSERT_TRUE(root);
    QList<QQuickItem *> swatches;
    for (QQuickItem *item : itemProperty(*root, "swatches")->childItems()) {
        if (item->property("chosen").isValid())
            swatches.append(item);
    }
    ASSERT_EQ(swatches.size(), 8);
    EXPECT_EQ(root->property("theme").toString(), QStringLiteral("grey"));
    // Grey's ring is ink; every other ring has its swatch's colour.
    EXPECT_EQ(itemProperty(*swatches.first(), "ring")->property("border").value<QObject *>()->property("color"),
              QVariant(paletteColor(harness, "ink")));
    EXPECT_EQ(swatches.at(2)->property("name").toString(), QStringLiteral("Blue"));

    clickCentre(*swatches.at(2));
    // The click has to reach the stored setting, not just the picker's own state.
    EXPECT_EQ(harness.defaults.stringValue(QStringLiteral("appTheme")), QStringLiteral("blue"));
    EXPECT_TRUE(swatches.at(2)->property("chosen").toBool());
    EXPECT_FALSE(swatches.first()->property("chosen").toBool());
    // chosen changes at once but the rings fade, so both end values are waited for together: the
    // new ring fully shown and the old one fully gone.
    EXPECT_TRUE(test::eventually([&] {
        return itemProperty(*swatches.at(2), "ring")->opacity() == 1
               && itemProperty(*swatches.first(), "ring")->opacity() == 0;
    }));
}

// A swatch is round: a click in the corner of its square, outside the circle, chooses nothing.
TEST(ThemePicker, OnlyAClickInsideTheSwatchsCircleChoosesIt)
{
    test::FoundationHarness harness;
    const auto root = make(harness, R"(ThemePicker {})");
    ASSERT_TRUE(root);
    QList<QQuickItem *> swatches;
    for (QQuickItem *item : itemProperty(*root, "swatches")->childItems()) {
        if (item->property("chosen").isValid())
            swatches.append(item);
    }
    ASSERT_EQ(swatches.size(), 8);
    QQuickItem &blue = *swatches.at(2);
    // Taken from the swatch's real size, so the test keeps working if the swatches are resized.
    const QPointF centre = blue.boundingRect().center();
    const double radius = blue.width() / 2;
    // Toward the lower right corner, which lies radius × √2 from the centre.
    const auto along = [&](double distance) {
        return blue.mapToScene(centre + QPointF(distance, distance) / std::sqrt(2.0)).toPoint();
    };
    // Makes sure the outer click lands beyond the circle but still within the square, with a pixel
    // to spare for rounding. A radius of 10 gives 12 < 13.1; below a radius of about 7.3 there is
    // no such spot and the test would prove nothing.
    ASSERT_LT(radius + 2, radius * std::sqrt(2.0) - 1);

    // The outer click comes first, while no theme is stored, so an empty setting proves that it
    // chose nothing.
    QTest::mouseClick(blue.window(), Qt::LeftButton, {}, along(radius + 2));
    EXPECT_FALSE(harness.defaults.stringValue(QStringLiteral("appTheme")).has_value());
    EXPECT_FALSE(blue.property("chosen").toBool());

    QTest::mouseClick(blue.window(), Qt::LeftButton, {}, along(radius - 2));
    EXPECT_EQ(harness.defaults.stringValue(QStringLiteral("appTheme")), QStringLiteral("blue"));
    EXPECT_TRUE(blue.property("chosen").toBool());
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

// The muted texts of these sections are the secondary ink, not the darker ink of explanatory
// paragraphs that stands beside it.
TEST(SettingsSections, TheirMutedTextsAreInTheSecondaryInk)
{
    const struct {
        const char *section;
        const char *text;
    } cases[] = {
        {"HistoryContent {}", "Keep for"},
        {"IgnoredAppsContent { width: 400 }", "Open an app’s details to ignore it or skip one version."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.section);
        test::FoundationHarness harness;
        const auto root = make(harness, c.section);
        ASSERT_TRUE(root);
        const QQuickItem *shown = nullptr;
        // The text is found by its wording, so a changed wording stops the test below instead of
        // passing unseen. The text is read as UTF-8 because of its curly apostrophe.
        for (const QQuickItem *item : root->findChildren<QQuickItem *>()) {
            if (item->property("text").toString() == QString::fromUtf8(c.text))
                shown = item;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->property("color").value<QColor>(), paletteColor(harness, "inkSecondary"));
    }
}

TEST(MoveTile, ItsCardIsOutlinedByTheHairline)
{
    test::FoundationHarness harness;
    const auto root = make(harness, R"(MoveTile { width: 220; title: "Export…" })");
    ASSERT_TRUE(root);
    QList<QColor> outlines;
    for (const QQuickItem *item : root->findChildren<QQuickItem *>()) {
        const QObject *border = item->property("border").value<QObject *>();
        // Only visible items with a border wider than 0 draw an outline; the others still carry a
        // border colour that would confuse the result.
        if (item->isVisible() && border && border->property("width").toDouble() > 0)
            outlines.append(border->property("color").value<QColor>());
    }
    EXPECT_TRUE(outlines.contains(paletteColor(harness, "hairline")));
    // Tells the two palette entries apart: an outline drawn in the stronger "border" colour fails
    // here.
    EXPECT_FALSE(outlines.contains(paletteColor(harness, "border")));
}

TEST(PermissionGrantedBadge, SaysAcknowledgedForAppManagementAndEnabledForTheOthers)
{
    // The wording is picked by the title, and App Management is the one case here that does not
    // claim to be enabled.
    const struct {
        const char *title;
        const char *word;
    } cases[] = {
        {"App Management", "Acknowledged"},
        {"Notifications", "Enabled"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        test::FoundationHarness harness;
        const auto root =
            make(harness, QByteArray("PermissionGrantedBadge { title: \"") + c.title + QByteArray("\" }"));
        ASSERT_TRUE(root);
        EXPECT_EQ(root->property("word").toString(), QString::fromLatin1(c.word));
        // Asks for the badge the way an assistive tool does: the spoken name must be the same word
        // as the one on the badge.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(root.get());
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(c.word));
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }
}
