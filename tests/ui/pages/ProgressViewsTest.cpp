/*
 * Creates the progress views from QML snippets and checks what they show while their properties or
 * a DataProgress change. The helpers search a view's items by type and collect its visible texts,
 * so the tests need no object names. Tests with data copies first attach a DataProgress with
 * watch, then start a copy under the id the view was given, and read the text, bar and colour that
 * follow. Motion is either awaited on the real event loop or stepped frame by frame on a fake
 * clock.
 */
#include "FoundationHarness.h"

#include "backups/DataProgress.h"
#include "ui/pages/CapsuleGeometry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QString>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

std::unique_ptr<QObject> createView(test::FoundationHarness &harness, const QByteArray &qml)
{
    return harness.create("import Quillmoss.Pages\n" + qml);
}

// A type written in QML gets a class name with a generated ending, hence the comparison by
// beginning. It also matches any type whose name merely starts the same, and the root itself is
// not searched.
QList<QQuickItem *> itemsOfType(QObject &root, const char *className)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : root.findChildren<QQuickItem *>()) {
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(className)))
            found.append(item);
    }
    return found;
}

// Gives null for none and also for several, so a test cannot silently read the wrong bar.
QQuickItem *capsuleOf(QObject &view)
{
    const QList<QQuickItem *> capsules = itemsOfType(view, "ProgressCapsule");
    return capsules.size() == 1 ? capsules.first() : nullptr;
}

bool isRollingCount(const QQuickItem &item)
{
    return QString::fromLatin1(item.metaObject()->className()).startsWith(QLatin1String("RollingCount"));
}

// The texts the view shows now, in the order they were made. A rolling count is one text,
// whatever columns its digits turn in.
QList<QQuickItem *> shownTextItems(QObject &view)
{
    QList<QQuickItem *> texts;
    for (QQuickItem *item : view.findChildren<QQuickItem *>()) {
        // Only rolling counts and texts, including types derived from Text, are candidates.
        if (!isRollingCount(*item) && !item->inherits("QQuickText"))
            continue;
        bool inCount = false;
        // Walks up the visual parents. An item inside a rolling count is a digit of it and is left
        // out, as the count already answers with its own text.
        for (QQuickItem *above = item->parentItem(); above && !inCount; above = above->parentItem())
            inCount = isRollingCount(*above);
        // isVisible is false as well when an ancestor is hidden, so texts of a hidden part do not
        // count.
        if (!inCount && item->isVisible() && !item->property("text").toString().isEmpty())
            texts.append(item);
    }
    return texts;
}

QStringList shownTexts(QObject &view)
{
    QStringList texts;
    for (QQuickItem *text : shownTextItems(view))
        texts.append(text->property("text").toString());
    return texts;
}

// A view's status reads the copies of `progress`.
void watch(QObject &view, DataProgress &progress)
{
    // The view gets a bare pointer, so the DataProgress has to outlive it; the tests declare it
    // first for that reason.
    view.setProperty("progress", QVariant::fromValue<QObject *>(&progress));
}

void beginCopy(DataProgress &progress, const QString &id, DataProgress::Kind kind, qint64 done, qint64 total)
{
    // The copy is begun before its counts are set. A total of 0 leaves its share unknown.
    progress.begin(id, kind);
    progress.update(id, done, total);
}

} // namespace

TEST(ProgressCapsule, ANewShareMovesTheFillThere)
{
    test::FoundationHarness harness;
    const auto capsule = createView(harness, "ProgressCapsule { width: 200; height: 3; fraction: 0.2 }");
    ASSERT_TRUE(capsule) << test::describe(harness.warnings).toStdString();
    auto *geometry = capsule->findChild<CapsuleGeometry *>();
    // The first share stands at once, without motion: 0.2 of 200 is 40.
    EXPECT_DOUBLE_EQ(geometry->segmentWidth(), 40);

    capsule->setProperty("fraction", 0.6);
    const QDeadlineTimer deadline(2000);
    // The fill needs events to move on. It is done at 120, which is 0.6 of 200, and the deadline
    // keeps a stuck fill from hanging the test.
    while (geometry->segmentWidth() < 120 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_DOUBLE_EQ(geometry->segmentWidth(), 120);
    EXPECT_EQ(capsule->property("percentText").toString(), "60%");

    // An invalid QVariant takes the share away, which sets the segment moving.
    capsule->setProperty("fraction", QVariant());
    EXPECT_TRUE(geometry->moving());
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

// A new scan's bar starts out unknown after the last one ended full: its first share must grow
// from the start, not fall from where the last one stood.
TEST(ProgressCapsule, AShareAfterAnUnknownOneGrowsFromTheStart)
{
    // Declared before the harness that runs its motion on it, so it is destroyed after it.
    test::FakeClock clock;
    test::FoundationHarness harness;
    harness.runMotionOn(clock);
    const auto capsule = createView(harness, "ProgressCapsule { width: 200; height: 3; fraction: 1 }");
    ASSERT_TRUE(capsule) << test::describe(harness.warnings).toStdString();
    auto *geometry = capsule->findChild<CapsuleGeometry *>();
    // Draws the full bar once, so there is a width of 200 the fill could wrongly fall from.
    harness.render(*qobject_cast<QQuickItem *>(capsule.get()));

    // Both changes come without a frame in between, so the unknown state must count even though it
    // was never drawn.
    capsule->setProperty("fraction", QVariant());
    capsule->setProperty("fraction", 0.1);
    for (int frame = 0; frame < 30; ++frame) {
        harness.passFrames(std::chrono::milliseconds(16));
        // 0.1 of 200 is 20, and growing from 0 never passes it, while falling from 200 would fail
        // in the first frame. The 1e-9 allows for rounding. The 30 frames make 480 ms, by which
        // time the fill must have arrived.
        ASSERT_LE(geometry->segmentWidth(), 20.0 + 1e-9) << "after " << (frame + 1) * 16 << " ms";
    }
    EXPECT_DOUBLE_EQ(geometry->segmentWidth(), 20);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(ScanProgress, AnUnknownTotalSweepsWithoutAPercentage)
{
    test::FoundationHarness harness;
    const auto unknown = createView(harness, "ScanProgress { width: 200; done: 0; total: 0; showsPercent: true }");
    ASSERT_TRUE(unknown) << test::describe(harness.warnings).toStdString();
    QQuickItem *capsule = capsuleOf(*unknown);
    ASSERT_TRUE(capsule);
    EXPECT_TRUE(capsule->findChild<CapsuleGeometry *>()->moving());
    // showsPercent is on, yet without a total there is no percentage to show.
    EXPECT_EQ(shownTexts(*unknown), QStringList());

    const auto quarter = createView(harness, "ScanProgress { width: 200; done: 12; total: 48; showsPercent: true }");
    ASSERT_TRUE(quarter);
    // 12 of 48 is 0.25. The target is compared and not the width, so there is no motion to wait
    // for.
    EXPECT_DOUBLE_EQ(capsuleOf(*quarter)->findChild<CapsuleGeometry *>()->target(), 0.25);
    EXPECT_EQ(shownTexts(*quarter), QStringList{"25%"});
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(RowUpdateStatus, ABackupStartingBeforeTheInstallTakesOverTheQueuedRow)
{
    DataProgress progress;
    test::FoundationHarness harness;
    const auto view = createView(harness, R"(RowUpdateStatus {
        job.id: "com.example.rows.notes"; job.appName: "Notes"; job.state: "queued"
    })");
    ASSERT_TRUE(view) << test::describe(harness.warnings).toStdString();
    watch(*view, progress);
    QQuickItem *capsule = capsuleOf(*view);
    ASSERT_TRUE(capsule);
    EXPECT_EQ(shownTexts(*view), QStringList{"queued"});
    // The bar exists in the queued state and is only hidden, so the same item can be checked again
    // once the copy begins.
    EXPECT_FALSE(capsule->isVisible());
    const QColor secondary = harness.foundation.palette().color(PaletteName::inkSecondary);
    EXPECT_EQ(shownTextItems(*view).first()->property("color").value<QColor>(), secondary);

    // The job's state stays "queued"; the copy alone, found by the job's id, changes the row's
    // word, ink and bar.
    beginCopy(progress, "com.example.rows.notes", DataProgress::Kind::backingUp, 0, 0);
    EXPECT_EQ(shownTexts(*view), QStringList{"backing up data"});
    EXPECT_TRUE(capsule->isVisible());
    const QColor accent = harness.foundation.palette().color(PaletteName::accent);
    EXPECT_EQ(shownTextItems(*view).first()->property("color").value<QColor>(), accent);
    EXPECT_EQ(capsule->property("fill").value<QColor>(), accent);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(RollbackProgressView, TheDataRestoreFillsTheBarAndCountsTheBytes)
{
    DataProgress progress;
    test::FoundationHarness harness;
    const auto view = createView(harness, R"(RollbackProgressView {
        width: 400; appName: "Notes"; bundleID: "com.example.rollback.notes"
    })");
    ASSERT_TRUE(view) << test::describe(harness.warnings).toStdString();
    watch(*view, progress);
    CapsuleGeometry *bar = capsuleOf(*view)->findChild<CapsuleGeometry *>();
    EXPECT_EQ(view->property("statusText").toString(), "Restoring the previous version…");
    // With no copy running there is nothing to measure, so the bar has no share.
    EXPECT_FALSE(bar->known());

    // Outside an undo, even a copy of the backing-up kind is shown as the restore: 1 of 4 bytes
    // fills a quarter.
    beginCopy(progress, "com.example.rollback.notes", DataProgress::Kind::backingUp, 1, 4);
    EXPECT_TRUE(view->property("statusText").toString().startsWith("Restoring its data… "));
    EXPECT_DOUBLE_EQ(bar->target(), 0.25);
    EXPECT_TRUE(shownTexts(*view).contains("Notes"));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(RollbackProgressView, AnUndoSaysItPutsTheNewerVersionBack)
{
    DataProgress progress;
    test::FoundationHarness harness;
    const auto view = createView(harness, R"(RollbackProgressView {
        width: 400; appName: "Notes"; bundleID: "com.example.undo.notes"; undoing: true
    })");
    ASSERT_TRUE(view) << test::describe(harness.warnings).toStdString();
    watch(*view, progress);
    CapsuleGeometry *bar = capsuleOf(*view)->findChild<CapsuleGeometry *>();
    EXPECT_EQ(view->property("statusText").toString(), "Putting back the newer version…");
    EXPECT_TRUE(shownTexts(*view).contains("UNDOING ROLLBACK"));
    EXPECT_FALSE(shownTexts(*view).contains("ROLLING BACK"));
    EXPECT_FALSE(bar->known());

    // The version the undo replaces is backed up first: that copy is no restore of the undo's.
    beginCopy(progress, "com.example.undo.notes", DataProgress::Kind::backingUp, 1, 4);
    EXPECT_EQ(view->property("statusText").toString(), "Putting back the newer version…");
    // The copy runs under this view's own bundle id with a known share of 0.25, so only the undo
    // keeps it off the bar.
    EXPECT_FALSE(bar->known());

    // The same copy, still at 1 of 4, now counts as a restore: the text follows the flag without a
    // further update of the progress.
    view->setProperty("undoing", false);
    EXPECT_TRUE(view->property("statusText").toString().startsWith("Restoring its data… "));
    EXPECT_TRUE(shownTexts(*view).contains("ROLLING BACK"));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
