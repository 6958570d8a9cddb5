#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(DetailModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Detail");
    const QStringList known = {"ActionsBlock.qml", "AppDetailView.qml", "DataBackupColumn.qml", "DetailHeader.qml",
                               "FactChip.qml",     "FactsRow.qml",      "SetappPanel.qml",      "StatusLineRow.qml"};
    test::expectEveryFileLoadsClean(module, known);
}
