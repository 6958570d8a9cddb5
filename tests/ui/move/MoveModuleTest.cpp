#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(MoveModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Move");
    const QStringList known = {"MoveAppIcon.qml", "MoveImportView.qml", "MoveProgressPill.qml"};
    test::expectEveryFileLoadsClean(module, known);
}
