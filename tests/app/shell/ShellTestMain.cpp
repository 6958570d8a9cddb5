#include "support/ChildMode.h"
#include "support/FixtureFailure.h"
#include "support/QmlWarningWatch.h"
#include "support/TestApplication.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class FolderListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { quillmoss::test::enterTestFolders(); }
    void OnTestEnd(const testing::TestInfo &) override
    {
        // What the test posted but never turned the event loop for is delivered now, while its
        // folders are still there, and never reaches whichever test turns the loop next.
        QCoreApplication::sendPostedEvents();
        quillmoss::test::leaveTestFolders();
    }
};

} // namespace

// The app shell's tests open real windows, without a display.
int main(int argc, char **argv)
{
    quillmoss::test::enterChildModes(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    quillmoss::test::setFixtureFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    // Folders are set before the application exists so Qt never caches the real ones.
    quillmoss::test::enterTestFolders();
    quillmoss::test::TestApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoss"));
    // As in the app: closing the last window is a rule of the delegate's, not a quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    quillmoss::test::leaveTestFolders();
    // The shell's windows are the app's own views: a QML warning in them is a fault as in any view.
    quillmoss::test::failTestsOnQmlWarnings();
    testing::UnitTest::GetInstance()->listeners().Append(new FolderListener);
    return RUN_ALL_TESTS();
}
