/*
 * Shows the data review sheet in QML over a held review and follows it from progress, through the
 * finished list, to data backup turned on. Releasing permits moves the presenter on, and the
 * sheet's named items are then looked up to see what is shown at each stage.
 */
#include "DataReviewViews.h"

#include "ColorChecks.h"

#include <QQmlComponent>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

TEST_F(DataReviewViews, TheSheetMeasuresThenListsAndTotals)
{
    // Declared before the component and the sheet, so it outlives the item that is bound to it.
    const auto review = heldReview(false);
    QQmlComponent component(&harness.engine);
    component.setData("import Quillmoss.Backups\nDataBackupReview {}", QUrl());
    const std::unique_ptr<QQuickItem> sheet = FoundationHarness::createItem(
        component, {{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(review.get())}});
    ASSERT_TRUE(sheet) << describe(harness.warnings).toStdString();
    harness.render(*sheet);
    EXPECT_EQ(sheet->size(), QSizeF(560, 560));

    // Shown, it starts measuring.
    gate->release();
    // One permit was given, so the count stays at 1 of 3 and the progress text can be read without
    // a race.
    ASSERT_TRUE(eventually([&] { return review->measured() == 1; }));
    QQuickItem *progress = find(*sheet, QStringLiteral("progressText"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->property("text").toString(), "Checking app data: 1 of 3");
    QQuickItem *turnOn = find(*sheet, QStringLiteral("turnOnButton"));
    ASSERT_TRUE(turnOn);
    EXPECT_FALSE(turnOn->isEnabled());
    EXPECT_FALSE(find(*sheet, QStringLiteral("totalText")));

    gate->release(2);
    ASSERT_TRUE(eventually([&] { return !review->measuring(); }));
    // Rendered again so that the items of the finished state are laid out before they are looked
    // up.
    harness.render(*sheet);
    EXPECT_FALSE(find(*sheet, QStringLiteral("progressText")));
    QQuickItem *list = find(*sheet, QStringLiteral("reviewList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 1);
    EXPECT_EQ(find(*sheet, QStringLiteral("withoutData"))->property("text").toString(),
              "2 apps keep no data where Quillmoss looks.");
    EXPECT_EQ(find(*sheet, QStringLiteral("totalText"))->property("text").toString(), "Up to 3 GB in total");
    QQuickItem *note = find(*sheet, QStringLiteral("spaceNote"));
    ASSERT_TRUE(note);
    // The 3 GB of data exceed the 1 GB to spare, so the note takes the alert colour. Lack of room
    // only warns, and the button must come on all the same.
    EXPECT_EQ(note->property("color").value<QColor>(), light(PaletteName::alert));
    EXPECT_TRUE(turnOn->isEnabled());
    EXPECT_FALSE(find(*sheet, QStringLiteral("doneButton")));
    keep(*sheet, "data-review-measured");

    // Emits the signal directly, without a mouse event, so this would run even on a disabled
    // button; that is why the enabled state is checked on its own above.
    QMetaObject::invokeMethod(turnOn, "clicked");
    EXPECT_TRUE(model->dataBackupAll());
    EXPECT_TRUE(find(*sheet, QStringLiteral("doneButton")));
}

} // namespace
} // namespace quillmoss::test
