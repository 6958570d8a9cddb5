#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(BackupsModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Backups");
    QStringList known = {"BackupGroupRow.qml",      "BackupsHeaderRow.qml", "BackupsPage.qml", "DataBackupReview.qml",
                         "DataBackupReviewRow.qml", "DataContents.qml",     "EntryRow.qml",    "GroupDetail.qml",
                         "ReinstallSheet.qml",      "ReturnedAppCard.qml"};
    known.append({"SelectionBar.qml", "BackupsTotals.qml", "BackupSetup.qml", "BackupsEmpty.qml"});
    known.sort();
    test::expectEveryFileLoadsClean(module, known);
}
