/*
 * Drives the panel's QML in a window of its own with mouse clicks and keys, and checks what comes
 * out at the other end: calls recorded by the queue, entries in the shell list, changes in the
 * model and defaults, and the names accessibility reads. A PanelViews test first fills the model,
 * then calls show(), because the lookup helpers search the item show() creates. The icon button is
 * tested apart from the panel, on a fake clock that the test moves on by hand. The tests end by
 * comparing whole lists or by requiring that no QML warnings were collected, so extra effects fail
 * as well as absent ones.
 */
#include "FoundationHarness.h"
#include "Heard.h"
#include "PanelFixture.h"
#include "support/Eventually.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// Lists an item before its own children, depth first, and leaves out `item` itself. Hidden items
// are included, so callers filter by visibility themselves.
QList<QQuickItem *> descendants(QQuickItem &item)
{
    QList<QQuickItem *> all;
    for (QQuickItem *child : item.childItems()) {
        all.append(child);
        all.append(descendants(*child));
    }
    return all;
}

// The panel drawn over the fixture's presenter, in a window of its own that has the focus.
class PanelViews : public PanelFixture
{
protected:
    // Must run before inRow(), row() and click(), which all dereference `view`.
    QQuickItem &show()
    {
        QQmlComponent component(&harness.engine, QUrl(u"qrc:/qt/qml/Quillmoss/MenuBar/MenuBarPanel.qml"_s));
        view = FoundationHarness::createItem(component, {{u"presenter"_s, QVariant::fromValue<QObject *>(&panel)}});
        EXPECT_TRUE(view);
        // Nothing lays out a root item, so it takes the height its content asks for; otherwise
        // rows could lie outside the area that is clicked.
        view->setHeight(view->implicitHeight());
        image = harness.render(*view);
        view->window()->requestActivate();
        // Key events and shortcuts depend on the window being active, so the tests wait for that
        // here instead of before each key.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view->window()));
        return *view;
    }

    // The visible item named `name` inside the row of `appId`.
    QQuickItem *inRow(const QString &appId, const QString &name) const
    {
        for (QQuickItem *row : descendants(*view)) {
            // An item without a `presenter` property gives an invalid variant and so a null
            // pointer, which the next check skips.
            QObject *presenter = row->property("presenter").value<QObject *>();
            if (!presenter || presenter->property("appId").toString() != appId)
                continue;
            for (QQuickItem *item : descendants(*row)) {
                // isVisible() also takes hidden ancestors into account, so a button inside a
                // hidden group counts as absent.
                if (item->objectName() == name && item->isVisible())
                    return item;
            }
        }
        return nullptr;
    }

    // The row of `appId`.
    QQuickItem *row(const QString &appId) const
    {
        // Parents come before children in the list, so if nested items carry the same presenter,
        // the outermost visible one is returned.
        for (QQuickItem *row : descendants(*view)) {
            QObject *presenter = row->property("presenter").value<QObject *>();
            if (presenter && presenter->property("appId").toString() == appId && row->isVisible())
                return row;
        }
        return nullptr;
    }

    // Maps the item's middle to window coordinates, so the click goes through normal hit testing
    // and lands on whatever lies on top there.
    void click(QQuickItem &item) const
    {
        const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
        QTest::mouseClick(view->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Declared before `view` so that it is destroyed after it: the view was created with this
    // harness's engine.
    FoundationHarness harness;
    std::unique_ptr<QQuickItem> view;
    QImage image;
};

} // namespace

TEST_F(PanelViews, RowButtonsReachTheQueueAndTheWindow)
{
    listRecords(*model, {makeRecord(u"notes"_s, u"2.0"_s, UpdateSource::sparkle, u"Notes"_s),
                         makeRecord(u"store"_s, u"2.0"_s, UpdateSource::macAppStore, u"Store"_s)});
    show();
    QQuickItem *update = inRow(u"notes"_s, u"updateButton"_s);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->property("label").toString(), u"Update Notes"_s);
    click(*update);
    EXPECT_EQ(queue.calls, QStringList{u"updateApp notes"_s});

    // A Mac App Store record offers opening instead of updating, so no visible update button may
    // exist in its row.
    EXPECT_FALSE(inRow(u"store"_s, u"updateButton"_s));
    QQuickItem *open = inRow(u"store"_s, u"openButton"_s);
    ASSERT_TRUE(open);
    click(*open);
    EXPECT_EQ(model->pendingPage(), SheetTab::Updates);
    EXPECT_EQ(shell, QStringList{u"openSheet"_s});
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(PanelViews, KeysRefreshAndUpdateEverything)
{
    listPending({u"a"_s, u"b"_s});
    // Planted so that its removal can be seen after Ctrl+R; refreshing adds nothing to
    // `queue.calls`, as the comparison at the end shows.
    defaults.setBool(u"acknowledgedUpdateVersions"_s, true);
    show();
    QTest::keyClick(view->window(), Qt::Key_Return);
    QTest::keyClick(view->window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(defaults.value(u"acknowledgedUpdateVersions"_s).has_value());
    QTest::keyClick(view->window(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(view->window(), Qt::Key_Q, Qt::ControlModifier);
    // Return asks for everything in one call although two updates are pending, not one call for
    // each app.
    EXPECT_EQ(queue.calls, QStringList{u"updateAll"_s});
    EXPECT_EQ(shell, (QStringList{u"openSheet"_s, u"terminate"_s}));
}

// Drawn disabled, the symbol is at 40 %; once the spinning stops it comes back upright.
TEST(PanelIconButtonView, DimsWhenDisabledAndSettlesUpright)
{
    // Declared before the harness that runs on it, so it outlives the harness.
    FakeClock clock;
    FoundationHarness harness;
    harness.runMotionOn(clock);
    const auto button = harness.create("import Quillmoss.MenuBar\n"
                                       "PanelIconButton { symbol: \"arrow.clockwise\"; spinning: true }");
    ASSERT_TRUE(button);
    auto *item = qobject_cast<QQuickItem *>(button.get());
    ASSERT_TRUE(item);
    QQuickItem *glyph = item->findChild<QQuickItem *>(u"glyph"_s);
    ASSERT_TRUE(glyph);
    EXPECT_DOUBLE_EQ(glyph->opacity(), 1.0);
    harness.render(*item);
    // A fifth of a turn.
    harness.passFrames(std::chrono::milliseconds(200));
    // A fifth of a turn is 72 degrees; the bound of 20 leaves room for frames that fall short of
    // the full 200 ms.
    EXPECT_GT(item->property("symbolRotation").toDouble(), 20);
    item->setProperty("spinning", false);
    harness.passFrames(std::chrono::milliseconds(400));
    // Compared with exactly 0, so stopping at 360, which looks the same, would fail.
    EXPECT_EQ(item->property("symbolRotation").toDouble(), 0);
    // More than a turn later it has not started again.
    harness.passFrames(std::chrono::milliseconds(1100));
    EXPECT_EQ(item->property("symbolRotation").toDouble(), 0);
    item->setEnabled(false);
    EXPECT_DOUBLE_EQ(glyph->opacity(), 0.4);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(PanelViews, EachRowIsOneAccessibleItemNamedAsItReads)
{
    listRecords(*model, {makeRecord(u"notes"_s, u"2.0"_s, UpdateSource::sparkle, u"Notes"_s)});
    show();
    struct Step {
        const char *what;
        std::function<void()> arrange;
        QString name;
    };
    // The steps run in order on one model. "offered" arranges nothing, so it has to come before
    // any step that sets a job. The downloading job has 25 of 100, which reads as 25%.
    const QList<Step> steps = {
        {"offered", [] {}, u"Notes, 1.0 → 2.0"_s},
        {"queued", [&] { model->setJobs({job(u"notes"_s, LoaderCellState::queued)}); }, u"Notes, 1.0 → 2.0, Waiting"_s},
        {"downloading", [&] { model->setJobs({job(u"notes"_s, LoaderCellState::downloading, 25, 100)}); },
         u"Notes, 1.0 → 2.0, 25%"_s},
        {"installing", [&] { model->setJobs({job(u"notes"_s, LoaderCellState::installing)}); },
         u"Notes, 1.0 → 2.0, Installing"_s},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.arrange();
        // Looked up again after each change, so no pointer is kept to a row that the model change
        // may have replaced.
        QQuickItem *notes = row(u"notes"_s);
        ASSERT_TRUE(notes);
        const Heard said = heard(*notes);
        EXPECT_EQ(said.role, QAccessible::ListItem);
        EXPECT_EQ(said.name, step.name);
    }
    // The offered update's button stays inside the row.
    model->setJobs({});
    // The last step left the app installing; the empty job list brings the offer and its button
    // back.
    EXPECT_TRUE(heard(*row(u"notes"_s)).inside.contains(u"Update Notes"_s));
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}
