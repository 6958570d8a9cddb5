#include "platform/LaunchServices.h"

#include "platform/PlatformLog.h"
#include "platform/SystemPaths.h"

#include "support/Eventually.h"
#include "support/FakeTools.h"
#include "support/LogCapture.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

const QString bundle = QStringLiteral("/Applications/Example.app");

class LaunchServicesTest : public ::testing::Test
{
protected:
    void useTool(const test::FakeTool &tool = {})
    {
        ASSERT_TRUE(paths.setToolPath(Tool::Lsregister, tools.add(QStringLiteral("lsregister"), tool)));
    }
    QList<QStringList> calls() const { return tools.calls(QStringLiteral("lsregister")); }

    test::FakeTools tools;
    SystemPaths paths{test::testRoot()};
};

} // namespace

TEST_F(LaunchServicesTest, RegistersAndForgetsWithTheToolsOptions)
{
    useTool();
    const LaunchServices launchServices(paths);
    ASSERT_TRUE(launchServices.isPresent());

    QCoro::waitFor(launchServices.unregisterBundle(bundle));
    QCoro::waitFor(launchServices.registerBundle(bundle));
    EXPECT_EQ(calls(), (QList<QStringList>{{"-u", bundle}, {"-f", bundle}}));

    launchServices.registerBundleDetached(bundle);
    ASSERT_TRUE(test::countReaches([&] { return tools.endedCalls(QStringLiteral("lsregister")); }, 3));
    EXPECT_EQ(calls().value(2), (QStringList{"-f", bundle}));
}

TEST_F(LaunchServicesTest, AFailedRegistrationIsLoggedAndEndsThere)
{
    test::FakeTool failing;
    failing.standardError = "lsregister: no bundle at that path\n";
    failing.exitCode = 3;
    useTool(failing);
    const LaunchServices launchServices(paths);
    test::LogCapture log;

    QCoro::waitFor(launchServices.registerBundle(bundle));

    EXPECT_EQ(calls().size(), 1);
    EXPECT_TRUE(log.contains(lcPlatform(), QtWarningMsg, u"failed: exit status 3: lsregister: no bundle at that path"));
}

TEST_F(LaunchServicesTest, WithoutAnExecutableToolNothingRuns)
{
    const struct Case {
        const char *name;
        QString tool;
        bool file;
    } cases[] = {
        {"missing", test::testRoot() + "/missing/lsregister", false},
        {"not executable", test::testRoot() + "/lsregister", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) {
            ASSERT_TRUE(test::writeFile(c.tool, "#!/bin/sh\nexit 0\n"));
        }
        ASSERT_TRUE(paths.setToolPath(Tool::Lsregister, c.tool));
        const LaunchServices launchServices(paths);
        EXPECT_FALSE(launchServices.isPresent());
        test::LogCapture log;
        QCoro::waitFor(launchServices.registerBundle(bundle));
        QCoro::waitFor(launchServices.unregisterBundle(bundle));
        launchServices.registerBundleDetached(bundle);
        EXPECT_TRUE(log.lines().isEmpty());
    }
}
