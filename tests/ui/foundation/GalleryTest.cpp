#include "support/Inspector.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;

// Every sheet scans a sample Mac of its own, so a whole gallery takes half a minute on an idle
// machine and several under a parallel test run; the limit is there to catch a hang.
constexpr int galleryLimitMs = 240'000;

// Writes the gallery next to the tests, in <build>/ui-gallery, for people to look at.
TEST(Gallery, EverySheetInBothAppearances)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/ui-gallery";
    const test::InspectorRun run = test::runInspector({"ui-gallery", folder}, galleryLimitMs);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(printed, (QJsonObject{{"files", QJsonArray{folder + "/foundation-light.png",
                                                         folder + "/foundation-dark.png",
                                                         folder + "/controls-light.png",
                                                         folder + "/controls-dark.png",
                                                         folder + "/lists-light.png",
                                                         folder + "/lists-dark.png",
                                                         folder + "/self-update-light.png",
                                                         folder + "/self-update-dark.png",
                                                         folder + "/window-light.png",
                                                         folder + "/window-dark.png",
                                                         folder + "/progress-light.png",
                                                         folder + "/progress-dark.png",
                                                         folder + "/shortcuts-light.png",
                                                         folder + "/shortcuts-dark.png",
                                                         folder + "/chrome-light.png",
                                                         folder + "/chrome-dark.png",
                                                         folder + "/shell-light.png",
                                                         folder + "/shell-dark.png",
                                                         folder + "/whats-new-light.png",
                                                         folder + "/whats-new-dark.png",
                                                         folder + "/updates-table-light.png",
                                                         folder + "/updates-table-dark.png",
                                                         folder + "/heroes-empty-light.png",
                                                         folder + "/heroes-empty-dark.png",
                                                         folder + "/updates-light.png",
                                                         folder + "/updates-dark.png",
                                                         folder + "/apps-light.png",
                                                         folder + "/apps-dark.png",
                                                         folder + "/ignored-light.png",
                                                         folder + "/ignored-dark.png",
                                                         folder + "/tools-light.png",
                                                         folder + "/tools-dark.png",
                                                         folder + "/page-buttons-light.png",
                                                         folder + "/page-buttons-dark.png",
                                                         folder + "/history-light.png",
                                                         folder + "/history-dark.png",
                                                         folder + "/dialogs-light.png",
                                                         folder + "/dialogs-dark.png",
                                                         folder + "/settings-controls-light.png",
                                                         folder + "/settings-controls-dark.png",
                                                         folder + "/backups-light.png",
                                                         folder + "/backups-dark.png",
                                                         folder + "/menubar-light.png",
                                                         folder + "/menubar-dark.png",
                                                         folder + "/settings-light.png",
                                                         folder + "/settings-dark.png",
                                                         folder + "/detail-update-light.png",
                                                         folder + "/detail-update-dark.png",
                                                         folder + "/detail-current-light.png",
                                                         folder + "/detail-current-dark.png",
                                                         folder + "/report-light.png",
                                                         folder + "/report-dark.png",
                                                         folder + "/support-light.png",
                                                         folder + "/support-dark.png",
                                                         folder + "/backups-detail-light.png",
                                                         folder + "/backups-detail-dark.png",
                                                         folder + "/reinstall-light.png",
                                                         folder + "/reinstall-dark.png",
                                                         folder + "/detail-actions-light.png",
                                                         folder + "/detail-actions-dark.png",
                                                         folder + "/rollback-alert-light.png",
                                                         folder + "/rollback-alert-dark.png",
                                                         folder + "/backups-select-light.png",
                                                         folder + "/backups-select-dark.png",
                                                         folder + "/backups-empty-light.png",
                                                         folder + "/backups-empty-dark.png",
                                                         folder + "/data-review-light.png",
                                                         folder + "/data-review-dark.png",
                                                         folder + "/settings-updates-light.png",
                                                         folder + "/settings-updates-dark.png",
                                                         folder + "/settings-general-light.png",
                                                         folder + "/settings-general-dark.png",
                                                         folder + "/move-light.png",
                                                         folder + "/move-dark.png",
                                                         folder + "/motion-light.png",
                                                         folder + "/motion-dark.png"}},
                                    {"theme", "grey"},
                                    {"scale", 1}}));

    const QImage light(folder + "/foundation-light.png");
    const QImage dark(folder + "/foundation-dark.png");
    ASSERT_FALSE(light.isNull());
    ASSERT_EQ(dark.size(), light.size());
    EXPECT_EQ(light.width(), 760);
    // The ground is the canvas.
    EXPECT_EQ(light.pixelColor(2, 2), QColor(0xEF, 0xEE, 0xEC));
    EXPECT_EQ(dark.pixelColor(2, 2), QColor(0x15, 0x15, 0x15));
    EXPECT_EQ(dark.pixelColor(dark.width() - 3, dark.height() - 3), QColor(0x15, 0x15, 0x15));

    for (const char *sheet : {"/controls-dark.png", "/lists-dark.png"}) {
        const QImage image(folder + sheet);
        EXPECT_EQ(image.width(), 760) << sheet;
        EXPECT_EQ(image.pixelColor(2, 2), QColor(0x15, 0x15, 0x15)) << sheet;
    }
    // The update window's five states, each on a card of its own.
    const QImage states(folder + "/self-update-dark.png");
    EXPECT_EQ(states.width(), 508);
    EXPECT_GT(states.height(), 5 * 100);
    // The What's New sheet twice (opening, scrolled to its end) at its height without a screen.
    EXPECT_EQ(QImage(folder + "/whats-new-light.png").size(), QSize(2 * 660 + 20, 720));
    // The table of updates in its card holds the sample's rows.
    const QImage table(folder + "/updates-table-dark.png");
    EXPECT_EQ(table.width(), 1000);
    EXPECT_GT(table.height(), 4 * 60);
}

TEST(Gallery, TwiceThePixelsAtScaleTwoAndAThemeOfChoice)
{
    const QString folder = test::testRoot() + "/gallery";
    const test::InspectorRun run = test::runInspector(
        {"ui-gallery", folder, "--scale", "2", "--theme", "green", "--sheet", "foundation"}, galleryLimitMs);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(printed["theme"], "green");
    EXPECT_EQ(printed["scale"], 2);
    // Only the sheet asked for is drawn.
    EXPECT_EQ(printed["files"].toArray().size(), 2);
    const QImage dark(folder + "/foundation-dark.png");
    EXPECT_EQ(dark.width(), 1520);
    EXPECT_EQ(dark.pixelColor(4, 4), QColor(0x15, 0x15, 0x15));
}

TEST(Gallery, WrongArgumentsAreRefused)
{
    const struct {
        QStringList arguments;
        const char *problem;
    } cases[] = {
        {{"ui-gallery"}, "missing argument DIR"},
        {{"ui-gallery", "out", "--scale", "3"}, "--scale is 1 or 2, not 3"},
        {{"ui-gallery", "out", "--theme"}, "--theme needs a value"},
        {{"ui-gallery", "out", "more"}, "unexpected argument more"},
        {{"ui-gallery", "out", "--sheet", "nothing"}, "--sheet nothing names no sheet"},
    };
    for (const auto &c : cases) {
        const test::InspectorRun run = test::runInspector(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(c.problem)) << run.err.toStdString();
    }
}
