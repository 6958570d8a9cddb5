/*
 * Hands the Detail module's QML folder and the file names expected in it to the shared loading
 * check.
 */
#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(DetailModule, EveryFileLoadsWithoutAWarning)
{
    // The leading colon makes this a Qt resource path, not a folder on disk.
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Detail");
    const QStringList known = {"ActionBar.qml",        "ActionPlace.qml",  "ActionsBlock.qml", "AppDetailView.qml",
                               "DataBackupColumn.qml", "DetailHeader.qml", "FactChip.qml",     "FactsRow.qml",
                               "SetappPanel.qml",      "StatusLineRow.qml"};
    // An action's place is the action bar's delegate, handed its action.
    test::expectEveryFileLoadsClean(module, known, {}, {"ActionPlace.qml"});
}
