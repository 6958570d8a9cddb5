/*
 * Holds the list of QML files expected in the pages module and hands it to a shared check that
 * loads them and looks for warnings. The check gets the module's resource folder, the full list
 * and a second list of files that depend on a row or a started presenter. A file that is added,
 * renamed or removed therefore has to be followed here.
 */
#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

// The pieces are checked by file and not by behaviour; what they show is left to tests that create
// them with real properties. The eleven names in the second list also stand in the full one, so a
// new file that needs a row or presenter belongs in both.
TEST(PagesModule, EveryFileLoadsWithoutAWarning)
{
    // A path into Qt's resources, not the disk: the files are there because the module's plugin is
    // linked into the test program, which its main imports.
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Pages");
    // Kept in alphabetical order, which makes a missing or doubled name easy to spot. Names are
    // relative to the folder above and carry their extension.
    const QStringList known = {"CardFrame.qml",
                               "CompactPageBar.qml",
                               "CompletionToast.qml",
                               "CountingText.qml",
                               "DropInTransition.qml",
                               "EmptyArt.qml",
                               "EmptyMark.qml",
                               "EmptyState.qml",
                               "ErrorBanner.qml",
                               "HeadlineFit.qml",
                               "Hero.qml",
                               "HeroHeadline.qml",
                               "HeroLine.qml",
                               "HeroLink.qml",
                               "HistoryColumn.qml",
                               "HistoryDay.qml",
                               "HistoryDays.qml",
                               "HistoryPage.qml",
                               "HistoryRow.qml",
                               "IgnoredAppLabel.qml",
                               "IgnoredPage.qml",
                               "IgnoredRow.qml",
                               "InventoryHero.qml",
                               "InventoryPage.qml",
                               "InventoryRow.qml",
                               "InventorySectionHeader.qml",
                               "InventoryView.qml",
                               "LateFadeTransition.qml",
                               "PageGround.qml",
                               "PlaceholderPage.qml",
                               "PlaceholderSheet.qml",
                               "PosterLine.qml",
                               "ProgressCapsule.qml",
                               "RecentUpdatesCard.qml",
                               "RetentionMenu.qml",
                               "RollbackProgressView.qml",
                               "RowDataStatus.qml",
                               "RowUpdateStatus.qml",
                               "RowValueText.qml",
                               "RuledTable.qml",
                               "ScanProgress.qml",
                               "SectionReorderMenu.qml",
                               "SizeCell.qml",
                               "SkippedRow.qml",
                               "SkippedVersionsCard.qml",
                               "StatusGlyph.qml",
                               "TableRow.qml",
                               "TableRowAction.qml",
                               "UpdatesColumn.qml",
                               "UpdatesEmptyState.qml",
                               "UpdatesPage.qml",
                               "UpdatesRecentCard.qml",
                               "UpdatesTableCard.qml"};
    // A delegate is handed its row, and a page or its parts their started presenter.
    test::expectEveryFileLoadsClean(module, known, {},
                                    {"HistoryColumn.qml", "HistoryDay.qml", "HistoryDays.qml", "HistoryPage.qml",
                                     "HistoryRow.qml", "RetentionMenu.qml", "UpdatesColumn.qml",
                                     "UpdatesEmptyState.qml", "UpdatesPage.qml", "UpdatesRecentCard.qml",
                                     "UpdatesTableCard.qml"});
}
