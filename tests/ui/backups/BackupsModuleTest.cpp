#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

// Every file of the module loads without a warning, except the views made over a presenter or a
// row, which declare each such part required and typed, so that none loads without it.
TEST(BackupsModule, EveryFileLoadsCleanOrRequiresWhatItIsMadeOver)
{
    const QMap<QString, QStringList> needs = {
        {"BackupFilterTabs.qml", {"presenter"}},
        {"BackupGroupList.qml", {"presenter"}},
        {"BackupGroupRow.qml", {"row"}},
        {"BackupListCard.qml", {"presenter"}},
        {"BackupSetup.qml", {"presenter"}},
        {"BackupsColumn.qml", {"page"}},
        {"BackupsEmpty.qml", {"setup"}},
        {"BackupsHeaderRow.qml", {"presenter"}},
        {"BackupsPage.qml", {"presenter"}},
        {"BackupsTotals.qml", {"presenter"}},
        {"DataBackupReview.qml", {"presenter"}},
        {"DataBackupReviewRow.qml", {"row"}},
        {"DataContents.qml", {}},
        {"EntryRow.qml", {"entry"}},
        {"GroupDetail.qml", {"presenter", "groupId"}},
        {"ReinstallSheet.qml", {"presenter"}},
        {"ReturnedAppCard.qml", {"presenter", "groupId"}},
        {"ReturnedCards.qml", {"presenter", "returnedRow"}},
        {"SelectionBar.qml", {"presenter"}},
    };
    test::expectModuleFilesLoadCleanOrRequire(QStringLiteral(":/qt/qml/Quillmoss/Backups"), needs);
}
