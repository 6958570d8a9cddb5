#include "DataReviewViews.h"

#include "ui/backups/BackupSetupPresenter.h"

#include <QQmlComponent>
#include <QTest>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

// The empty Backups page filling a window whose "All apps…" opens `review`. The window has an
// Escape shortcut of its own, as the main window's pages do; `behind` counts its presses.
std::unique_ptr<QQuickItem> emptyPage(FoundationHarness &harness, BackupSetupPresenter &setup,
                                      DataBackupReviewPresenter &review)
{
    QQmlComponent component(&harness.engine);
    component.setData("import Quillmoss.Backups\nimport Quillmoss.Foundation\nimport QtQuick\n"
                      "Item { id: root; width: 900; height: 700\n"
                      "  property QtObject setup; property QtObject review; property int behind: 0\n"
                      "  EscapeShortcut { onActivated: root.behind += 1 }\n"
                      "  BackupsEmpty { anchors.fill: parent; setup: root.setup; reviewSheet: Component {\n"
                      "    DataBackupReview { objectName: 'dataReview'; presenter: root.review } } } }",
                      QUrl());
    std::unique_ptr<QQuickItem> root =
        FoundationHarness::createItem(component, {{QStringLiteral("setup"), QVariant::fromValue<QObject *>(&setup)},
                                                  {QStringLiteral("review"), QVariant::fromValue<QObject *>(&review)}});
    if (root)
        harness.render(*root);
    return root;
}

// The empty Backups page's "All apps…" opens the review over the whole window, reviewing, and
// the review's closing ends it, so the next press opens a fresh one.
TEST_F(DataReviewViews, TheEmptyPageOpensTheReviewOverTheWindow)
{
    model->setKeepPreviousVersion(true);
    BackupSetupPresenter setup({.model = *model, .store = store, .defaults = defaults});
    const auto review = heldReview(false);
    const std::unique_ptr<QQuickItem> root = emptyPage(harness, setup, *review);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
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

// Escape closes the review in each of its states, each of which has a way out: while it
// measures, reviewing with "Cancel" and "Turn on", with every app's data backed up already
// ("Done" only) and choosing. The key is the sheet's even where the window behind it has an Escape
// shortcut of its own, as the Updates page has.
TEST_F(DataReviewViews, EscapeClosesTheReviewInEveryState)
{
    struct Case {
        const char *state;
        bool choosing;
        bool allOn;
        bool measured;
    };
    const Case cases[] = {{"measuring", false, false, false},
                          {"reviewing", false, false, true},
                          {"done only", false, true, true},
                          {"choosing", true, false, true}};
    model->setKeepPreviousVersion(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        model->setDataBackupAll(false);
        BackupSetupPresenter setup({.model = *model, .store = store, .defaults = defaults});
        const auto review = heldReview(c.choosing);
        const std::unique_ptr<QQuickItem> root = emptyPage(harness, setup, *review);
        ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
        setup.reviewAllApps();
        redrawWindowOf(*root);
        ASSERT_TRUE(find(*root->window()->contentItem(), QStringLiteral("dataReview")));
        if (c.measured) {
            // Enough for this review's walks and any an earlier case's review left waiting.
            gate->release(16);
            ASSERT_TRUE(eventually([&] { return !review->measuring(); }));
        }
        // As the Settings window's own review shows it once every app's data is backed up.
        model->setDataBackupAll(c.allOn);
        EXPECT_EQ(review->showsDoneOnly(), c.allOn || c.choosing);

        QTest::keyClick(root->window(), Qt::Key_Escape);
        EXPECT_FALSE(setup.reviewing());
        EXPECT_EQ(root->property("behind").toInt(), 0);
        redrawWindowOf(*root);
        EXPECT_FALSE(find(*root->window()->contentItem(), QStringLiteral("dataReview")));
        EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
    }
}

} // namespace
} // namespace quillmoss::test
