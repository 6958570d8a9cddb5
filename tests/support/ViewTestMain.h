#pragma once

#include "support/FixtureFailure.h"
#include "support/QmlWarningWatch.h"
#include "support/TestApplication.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace quillmoss::test {

class ViewTestFolders : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { enterTestFolders(); }
    void OnTestEnd(const testing::TestInfo &) override
    {
        // What the test posted but never turned the event loop for is delivered now, while its
        // folders are still there, and never reaches whichever test turns the loop next.
        QCoreApplication::sendPostedEvents();
        leaveTestFolders();
    }
};

// The main of a program testing views: they render without a display, with the software scene
// graph, so pixels are the same on every machine. Each test gets folders of its own.
inline int runViewTests(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    setFixtureFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    // Folders are set before the application exists so Qt never caches the real ones.
    enterTestFolders();
    TestApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoss"));
    leaveTestFolders();
    // Before the folders' listener, whose end runs first: what the test posted and is delivered
    // there is still judged as the test's own.
    failTestsOnQmlWarnings();
    testing::UnitTest::GetInstance()->listeners().Append(new ViewTestFolders);
    return RUN_ALL_TESTS();
}

} // namespace quillmoss::test
