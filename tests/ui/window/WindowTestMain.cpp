#include "support/FixtureFailure.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
// PAGES Q_IMPORT_QML_PLUGIN(Quillmoss_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_WindowPlugin)

namespace {

class FolderListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { quillmoss::test::enterTestFolders(); }
    void OnTestEnd(const testing::TestInfo &) override
    {
        QCoreApplication::sendPostedEvents();
        quillmoss::test::leaveTestFolders();
    }
};

} // namespace

// The window's views render without a display, with the software scene graph, so pixels are
// the same on every machine.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    quillmoss::test::setFixtureFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    quillmoss::test::enterTestFolders();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoss"));
    quillmoss::test::leaveTestFolders();
    testing::UnitTest::GetInstance()->listeners().Append(new FolderListener);
    return RUN_ALL_TESTS();
}
