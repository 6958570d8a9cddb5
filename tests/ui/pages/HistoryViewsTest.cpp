/*
 * Builds the history page, its rows and the status glyph as real QML items and checks what they
 * show and what assistive technology hears. Inline QML goes through the harness to become an item,
 * whose parts are then found by object name and read through their properties. Geometry and pixels
 * are read only after the item has been rendered, while the accessibility test works on the item
 * as created. The engine gathers its warnings in the harness, and the tests end by expecting none,
 * so a broken binding fails a test even when the items look right.
 */
#include "FoundationHarness.h"
#include "Heard.h"
#include "HistoryFixture.h"
#include "ui/foundation/PaletteColors.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <chrono>

namespace quillmoss::test {
namespace {

// Walks the visual tree depth first, through childItems rather than QObject children, so items a
// view or repeater creates are found as well. The root itself is not tested. isVisible is false
// when an ancestor is hidden too, but says nothing of opacity or of being enabled, so a faded or
// disabled item still counts.
QList<QQuickItem *> named(QQuickItem &root, const QString &name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : root.childItems()) {
        if (child->objectName() == name && child->isVisible())
            found.append(child);
        found += named(*child, name);
    }
    return found;
}

// A bubble keeps its label on one line at its natural width, however long, and lies over the
// row above the glyph's own.
TEST(StatusGlyph, ALongLabelShowsWholeOverTheRowAbove)
{
    FoundationHarness harness;
    QQmlComponent component(&harness.engine);
    component.setData(R"(
        import Quillmoss.Pages
        import QtQuick
        Column {
            width: 400
            Rectangle { objectName: "above"; width: 400; height: 40; color: "white" }
            Rectangle {
                width: 400; height: 40; color: "white"
                StatusGlyph {
                    objectName: "glyph"; x: 20; y: 11; hovering: true
                    symbol: "moon"; tint: "inkSecondary"
                    label: "Some files were in use and were left out of this backup, which took long"
                }
            }
        })",
                      QUrl());
    // Declared after the harness, so the item is destroyed before the engine it runs on.
    const std::unique_ptr<QQuickItem> root = FoundationHarness::createItem(component);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
    harness.render(*root);
    QQuickItem *label = root->findChild<QQuickItem *>(QStringLiteral("glyphLabel"));
    QQuickItem *bubble = root->findChild<QQuickItem *>(QStringLiteral("glyphBubble"));
    ASSERT_TRUE(label && bubble);
    // The bubble has to be fully opaque before the window is grabbed, or the pixel read below
    // would be a blend of the ink and the row behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bubble->opacity() == 1; }));
    EXPECT_EQ(label->property("lineCount"), 1);
    EXPECT_FALSE(label->property("truncated").toBool());
    // Text can be on one line and not elided yet still spill out of its item, so the width is held
    // against the natural width as well.
    EXPECT_GE(label->width(), label->property("implicitWidth").toDouble());
    // Wider than the glyph and standing above it, in the row above.
    EXPECT_GT(bubble->width(), 300);
    // A point in the middle of the bubble, 2 below its top edge. The glyph starts at 40 + 11 = 51
    // in the column, so a y under 40 lies in the upper row.
    const QPointF top = bubble->mapToScene(QPointF(bubble->width() / 2, 2));
    EXPECT_LT(top.y(), 40);
    const QColor ink = paletteColor(PaletteName::ink, false, {}).toQColor();
    const QImage shown = root->window()->grabWindow();
    // The upper row is white, so ink at this point shows that the bubble is painted over it and
    // neither clipped nor covered. The scene point serves as a pixel index, which needs a device
    // pixel ratio of 1.
    EXPECT_EQ(shown.pixelColor(top.toPoint()), ink);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// Joins the QML harness to the history fixture, so a presenter built on the fixture's services can
// be put on screen.
class HistoryViews : public HistoryFixture
{
protected:
    // The item holds a plain pointer to the presenter, so the presenter must outlive it; the tests
    // declare the page before the root for that reason. The component may go out of scope here
    // because the created item does not depend on it.
    std::unique_ptr<QQuickItem> show(HistoryPagePresenter &page)
    {
        QQmlComponent component(&harness.engine);
        component.setData("import Quillmoss.Pages\nHistoryPage { width: 900; height: 900 }", QUrl());
        std::unique_ptr<QQuickItem> root =
            FoundationHarness::createItem(component, {{"presenter", QVariant::fromValue<QObject *>(&page)}});
        // A failed creation is handed back as null, so the test can report the harness's warnings
        // instead of rendering nothing.
        if (!root)
            return root;
        harness.render(*root);
        return root;
    }

    FoundationHarness harness;
};

TEST_F(HistoryViews, AnEmptyHistorySaysSoAndCannotBeCleared)
{
    HistoryPagePresenter page(services());
    const auto root = show(page);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
    EXPECT_EQ(named(*root, "nothingYet").size(), 1);
    EXPECT_TRUE(named(*root, "historyCard").isEmpty());
    // The button stays in view and is only disabled; had it been hidden, named would not return
    // it.
    const QList<QQuickItem *> clear = named(*root, "clearHistory");
    ASSERT_EQ(clear.size(), 1);
    EXPECT_FALSE(clear.first()->isEnabled());
    EXPECT_EQ(named(*root, "retentionMenu").size(), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(HistoryViews, RowsShowUnderTheirDaysAndAClickExpandsAFailure)
{
    // At 15:00 on 10 March one entry is from the same day and the other from the day before, yet
    // both are expected as two status lines within a single card.
    clock.setNow(utc(2026, 3, 10, 15, 0));
    HistoryEntry failed = entry("com.gone", "Gone", utc(2026, 3, 10, 9, 0), HistoryEntry::Outcome::Failed{"Disk full"});
    keep({failed, entry("com.other", "Other", utc(2026, 3, 9, 9, 0))});
    HistoryPagePresenter page(services());
    // Motion follows the test clock from before the page exists, so passFrames alone decides how
    // far the reveal has sprung when it is measured.
    harness.runMotionOn(clock);
    const auto root = show(page);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
    EXPECT_EQ(named(*root, "historyCard").size(), 1);
    EXPECT_EQ(named(*root, "statusLine").size(), 2);
    EXPECT_TRUE(named(*root, "detailLine").isEmpty());
    // The id goes in without braces; the default form of QUuid::toString adds them and would be a
    // different string.
    page.open(failed.id.toString(QUuid::WithoutBraces));
    // The line springs open under its row: partly there a few frames in, whole once it settles.
    harness.passFrames(std::chrono::milliseconds(96));
    const QList<QQuickItem *> detail = named(*root, "detailLine");
    ASSERT_EQ(detail.size(), 1);
    EXPECT_EQ(detail.first()->property("text"), "Sparkle · 1.0 → 2.0 · Disk full");
    // Climbs two visual parents to the item that clips the line open. Its name is asserted, so a
    // change in nesting stops the test here instead of measuring the wrong item.
    QQuickItem *reveal = detail.first()->parentItem()->parentItem();
    ASSERT_EQ(reveal->objectName(), "detailReveal");
    EXPECT_GT(reveal->height(), 0.1 * detail.first()->height());
    EXPECT_LT(reveal->height(), 0.9 * detail.first()->height());
    harness.passFrames(std::chrono::milliseconds(400));
    EXPECT_DOUBLE_EQ(reveal->height(), detail.first()->height());
    EXPECT_EQ(reveal->opacity(), 1);
    const QList<QQuickItem *> tabs = named(*root, "failedTab");
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs.first()->property("count"), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(HistoryViews, EachRowIsOneAccessibleItemNamedAsItReads)
{
    using O = HistoryEntry::Outcome;
    const QDateTime now = utc(2026, 3, 10, 15, 0);
    const QDateTime when = utc(2026, 3, 10, 9, 30);
    struct Case {
        const char *what;
        HistoryEntry entry;
        QString name;
    };
    // The same app and time with two outcomes. A failure reads only the version it didn't reach,
    // 2.0, where an update reads 1.0 → 2.0, and it adds the prompt to see why and the message at
    // the end.
    const QList<Case> cases = {
        {"updated", entry("com.notes", "Notes", when),
         "Notes, Removed, Updated from 1.0 to 2.0, 1.0 → 2.0, 9:30 AM, Sparkle · 1.0 → 2.0"},
        {"failed", entry("com.notes", "Notes", when, O::Failed{"Disk full"}),
         "Notes, Removed, Didn’t update to 2.0, 2.0, See why, 9:30 AM, Sparkle · 1.0 → 2.0 · Disk full"},
    };
    HistoryRowPresenter rows(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QQmlComponent component(&harness.engine);
        component.setData("import Quillmoss.Pages\nHistoryRow { width: 760 }", QUrl());
        // Locale and time zone are given outright, so 9:30 AM reads the same whatever machine runs
        // the test.
        const HistoryLine row = rows.row(c.entry, now, QLocale("en_US"), QTimeZone::utc());
        const std::unique_ptr<QQuickItem> item =
            FoundationHarness::createItem(component, {{"row", QVariant::fromValue(row)}});
        ASSERT_TRUE(item) << describe(harness.warnings).toStdString();
        const Heard said = heard(*item);
        EXPECT_EQ(said.role, QAccessible::ListItem);
        EXPECT_EQ(said.name, c.name);
        // The row's button keeps the title and the hint that it opens the details.
        EXPECT_TRUE(said.inside.contains(row.title)) << said.inside.join(" | ").toStdString();
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
