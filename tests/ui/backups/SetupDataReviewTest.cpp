#include "DataReviewViews.h"

#include "ui/backups/BackupSetupPresenter.h"

#include <QQmlComponent>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

// The empty Backups page's "All apps…" opens the review over the whole window, reviewing, and
// the review's closing ends it, so the next press opens a fresh one.
TEST_F(DataReviewViews, TheEmptyPageOpensTheReviewOverTheWindow)
{
    model->setKeepPreviousVersion(true);
    BackupSetupPresenter setup({.model = *model, .store = store, .defaults = defaults});
    const auto review = heldReview(false);
    QQmlComponent component(&harness.engine);
    component.setData("import Quillmoss.Backups\nimport QtQuick\n"
                      "Item { id: root; width: 900; height: 700\n"
                      "  property QtObject setup; property QtObject review\n"
                      "  BackupsEmpty { anchors.fill: parent; setup: root.setup; reviewSheet: Component {\n"
                      "    DataBackupReview { objectName: 'dataReview'; presenter: root.review } } } }",
                      QUrl());
    const std::unique_ptr<QQuickItem> root = FoundationHarness::createItem(
        component, {{QStringLiteral("setup"), QVariant::fromValue<QObject *>(&setup)},
                    {QStringLiteral("review"), QVariant::fromValue<QObject *>(review.get())}});
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
    harness.render(*root);
    QQuickItem &window = *root->window()->contentItem();
    const auto redraw = [&root] { return redrawWindowOf(*root); };
    EXPECT_FALSE(find(window, QStringLiteral("dataReview")));

    setup.reviewAllApps();
    redraw();
    QQuickItem *sheet = find(window, QStringLiteral("dataReview"));
    ASSERT_TRUE(sheet);
    QQuickItem *overlay = find(window, QStringLiteral("reviewOverlay"));
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->size(), window.size());
    // The sheet keeps its own size in the middle of the window.
    EXPECT_EQ(sheet->size(), QSizeF(560, 560));
    EXPECT_EQ(sheet->mapToItem(&window, QPointF(280, 280)), QPointF(window.width() / 2, window.height() / 2));

    review->close();
    EXPECT_FALSE(setup.reviewing());
    redraw();
    EXPECT_FALSE(find(window, QStringLiteral("dataReview")));
}

} // namespace
} // namespace quillmoss::test
