#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(ToolsModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Tools");
    const QStringList known = {"BrokenToolsNotice.qml",
                               "ManualCommandLine.qml",
                               "SmallSpinner.qml",
                               "ToolCardReorderMenu.qml",
                               "ToolEnableConfirmation.qml",
                               "ToolManagerCard.qml",
                               "ToolRow.qml",
                               "ToolRowStatus.qml",
                               "ToolsPage.qml"};
    test::expectEveryFileLoadsClean(module, known);
}
