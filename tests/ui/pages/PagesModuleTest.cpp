#include "FoundationHarness.h"

#include <QDir>
#include <QQuickItem>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quillmoss;

// Every QML file of the module loads on its own without a warning; a file this table does not
// know fails the test until it is added.
TEST(PagesModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Pages");
    const QStringList known = {"CardFrame.qml",          "CompactPageBar.qml",  "DropInTransition.qml",
                               "LateFadeTransition.qml", "PageGround.qml",      "PlaceholderPage.qml",
                               "PlaceholderSheet.qml",   "ProgressCapsule.qml", "RollbackProgressView.qml",
                               "RowDataStatus.qml",      "RowUpdateStatus.qml", "ScanProgress.qml"};
    const QStringList files = QDir(module).entryList({"*.qml"}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, known);

    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        test::FoundationHarness harness;
        const auto object = harness.createFrom(QUrl(QStringLiteral("qrc") + module + u'/' + file));
        EXPECT_TRUE(object);
        EXPECT_TRUE(qobject_cast<QQuickItem *>(object.get()));
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }
}
