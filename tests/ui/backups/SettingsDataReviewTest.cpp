/*
 * Drives the Settings window's data review through a real QML scene: calls on the presenter decide
 * whether a review sheet exists, and a click on the sheet's own button ends it. The same presenter
 * goes through one choosing round and then one reviewing round. After a change of state the window
 * is redrawn before the search for the sheet, so the search sees the item tree as that change left
 * it.
 */
#include "DataReviewViews.h"

#include "backups/BackupState.h"
#include "ui/settings/BackupSettingsPresenter.h"

#include <QQmlComponent>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

// The Settings window's "Backups" block opens the review over the window while its presenter
// reviews or chooses, in that mode, and the review's closing ends it.
TEST_F(DataReviewViews, TheBackupsSettingsHostTheReviewInEitherMode)
{
    BackupSettingsPresenter backups(
        {.model = *model, .store = store, .volumes = volumes, .state = BackupState::shared(), .sizes = sizes});
    // Both reviews exist before the scene and go into it as properties. As locals declared ahead
    // of root they are also destroyed after it, so the items don't outlive the presenters they are
    // bound to.
    const auto reviewing = heldReview(false);
    const auto choosing = heldReview(true);
    QQmlComponent component(&harness.engine);
    component.setData("import Quillmoss.Backups\nimport Quillmoss.Settings\nimport QtQuick\n"
                      "Item { id: root; width: 580; height: 640\n"
                      "  property QtObject backups; property QtObject reviewing; property QtObject choosing\n"
                      "  BackupsContent { width: 500; backups: root.backups; reviewSheet: Component {\n"
                      "    DataBackupReview { objectName: 'dataReview'\n"
                      "      presenter: root.backups.choosing ? root.choosing : root.reviewing } } } }",
                      QUrl());
    const std::unique_ptr<QQuickItem> root = FoundationHarness::createItem(
        component, {{QStringLiteral("backups"), QVariant::fromValue<QObject *>(&backups)},
                    {QStringLiteral("reviewing"), QVariant::fromValue<QObject *>(reviewing.get())},
                    {QStringLiteral("choosing"), QVariant::fromValue<QObject *>(choosing.get())}});
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
    harness.render(*root);
    // Searches start at the window's content item rather than at root, because the overlay is
    // expected to span the window, not just the Backups block.
    QQuickItem &window = *root->window()->contentItem();
    const auto redraw = [&root] { return redrawWindowOf(*root); };
    EXPECT_FALSE(find(window, QStringLiteral("dataReview")));

    // "Choose apps…" opens the choosing review over the whole window; "Done" closes it.
    backups.pressDataButton();
    redraw();
    QQuickItem *sheet = find(window, QStringLiteral("dataReview"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->property("presenter").value<QObject *>(), choosing.get());
    QQuickItem *overlay = find(window, QStringLiteral("dataReviewOverlay"));
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->size(), window.size());
    // The review keeps measuring until the gate lets its walks through, so the release has to come
    // before the wait.
    gate->release(3);
    ASSERT_TRUE(eventually([&] { return !choosing->measuring(); }));
    QMetaObject::invokeMethod(find(*sheet, QStringLiteral("doneButton")), "clicked");
    EXPECT_FALSE(backups.choosing());
    redraw();
    EXPECT_FALSE(find(window, QStringLiteral("dataReview")));

    // "All apps" reviews first and stays on "Apps you choose" until "Turn on".
    backups.chooseDataScope(QStringLiteral("all"));
    redraw();
    // The sheet found earlier has left the window, so its pointer must not be used again.
    sheet = find(window, QStringLiteral("dataReview"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->property("presenter").value<QObject *>(), reviewing.get());
    EXPECT_EQ(backups.dataScope(), "chosen");
    gate->release(3);
    ASSERT_TRUE(eventually([&] { return reviewing->canTurnOn(); }));
    redraw();
    keep(*root, "settings-data-review");
    QMetaObject::invokeMethod(find(*sheet, QStringLiteral("turnOnButton")), "clicked");
    EXPECT_EQ(backups.dataScope(), "all");
    EXPECT_FALSE(backups.reviewing());
    redraw();
    EXPECT_FALSE(find(window, QStringLiteral("dataReview")));
}

} // namespace
} // namespace quillmoss::test
