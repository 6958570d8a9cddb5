#include "app/HelperClientBundleReplace.h"

#include "download/HelperProtocol.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "platform/SystemPaths.h"
#include "support/Await.h"
#include "support/FakeHelperInstaller.h"
#include "support/TestEnvironment.h"
#include "support/TestHelper.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The privileged helper's stand-in installed in the test's system root and running as the
// test's own user.
class HelperClientBundleReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        coordinator.setEndpoint(endpoint);
        ASSERT_TRUE(TestHelper::copyTool(coordinator.bundledHelper()));
        ASSERT_TRUE(TestHelper::copyTool(coordinator.installedHelper()));
        ASSERT_TRUE(helper.start());
    }

    static HelperConnection::Endpoint ownEndpoint()
    {
        // The helper runs without root here, so the protocol's endpoint keeps its other settings
        // and expects the test's own user instead.
        HelperConnection::Endpoint endpoint = HelperProtocol::endpoint(SystemPaths(systemRoot()));
        endpoint.uid = ::getuid();
        return endpoint;
    }

    Result<void, QString> replace()
    {
        return settle(
            replacer.replaceBundle(systemRoot() + u"/Applications/Example.app"_s, testRoot() + u"/kept/Example.app"_s));
    }

    // Declaration order matters: the coordinator is built from the paths and installer, the helper
    // from the endpoint, and the replacer from the coordinator.
    SystemPaths paths{systemRoot()};
    FakeHelperInstaller installer;
    PrivilegedHelperCoordinator coordinator{systemRoot() + u"/Applications/Quillmoss.app"_s, paths, installer};
    HelperConnection::Endpoint endpoint = ownEndpoint();
    TestHelper helper{endpoint};
    HelperClientBundleReplace replacer{coordinator};
};

} // namespace

TEST_F(HelperClientBundleReplaceTest, SendsTheHelpersReplaceWithBothPaths)
{
    const Result<void, QString> replaced = replace();
    ASSERT_TRUE(replaced) << replaced.error().toStdString();
    ASSERT_EQ(helper.frames().size(), 1);
    EXPECT_EQ(helper.frames().first().value(u"selector"_s).toString(),
              QString::fromUtf16(HelperProtocol::replaceBundle));
    EXPECT_EQ(helper.frames().first().value(u"args"_s).toArray(),
              (QJsonArray{systemRoot() + u"/Applications/Example.app"_s, testRoot() + u"/kept/Example.app"_s}));
}

TEST_F(HelperClientBundleReplaceTest, TheHelpersRefusalComesBackInItsOwnWords)
{
    // The script has to be in place before replace() sends the request it answers.
    helper.setScript({.action = TestHelperScript::Action::error, .message = u"The bundle is in use."_s});
    const Result<void, QString> replaced = replace();
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.error(), u"The bundle is in use."_s);
}
