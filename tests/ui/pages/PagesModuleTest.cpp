#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(PagesModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Pages");
    const QStringList known = {
        "CardFrame.qml",          "CompactPageBar.qml",       "DropInTransition.qml",       "IgnoredAppLabel.qml",
        "IgnoredRow.qml",         "InventoryRow.qml",         "InventorySectionHeader.qml", "InventoryView.qml",
        "LateFadeTransition.qml", "PageGround.qml",           "PlaceholderPage.qml",        "PlaceholderSheet.qml",
        "ProgressCapsule.qml",    "RollbackProgressView.qml", "RowDataStatus.qml",          "RowUpdateStatus.qml",
        "RowValueText.qml",       "ScanProgress.qml",         "SectionReorderMenu.qml",     "SkippedRow.qml",
        "SkippedVersionsCard.qml"};
    test::expectEveryFileLoadsClean(module, known);
}
