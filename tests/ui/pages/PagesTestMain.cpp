#include "support/FixtureFailure.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_PagesPlugin)

namespace {

class FolderListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { quillmoss::test::enterTestFolders(); }
    void OnTestEnd(const testing::TestInfo &) override { quillmoss::test::leaveTestFolders(); }
};

} // namespace

// The pages' views render without a display, with the software scene graph, so pixels are the same
// on every machine.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // Percentages and byte counts are written in the system's locale; the tests read English.
    qputenv("LC_ALL", "en_US.UTF-8");
    quillmoss::test::setFixtureFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    quillmoss::test::enterTestFolders();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoss"));
    quillmoss::test::leaveTestFolders();
    testing::UnitTest::GetInstance()->listeners().Append(new FolderListener);
    return RUN_ALL_TESTS();
}
