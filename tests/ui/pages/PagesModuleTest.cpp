#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(PagesModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Pages");
    const QStringList known = {"CardFrame.qml",
                               "CompactPageBar.qml",
                               "CompletionToast.qml",
                               "DropInTransition.qml",
                               "ErrorBanner.qml",
                               "LateFadeTransition.qml",
                               "PageGround.qml",
                               "PlaceholderPage.qml",
                               "PlaceholderSheet.qml",
                               "PosterLine.qml",
                               "ProgressCapsule.qml",
                               "RecentUpdatesCard.qml",
                               "RollbackProgressView.qml",
                               "RowDataStatus.qml",
                               "RowUpdateStatus.qml",
                               "ScanProgress.qml"};
    test::expectEveryFileLoadsClean(module, known);
}
