#include "support/ChildMode.h"
#include "support/Eventually.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <iterator>

#include <signal.h>

namespace quillmoss::test {
namespace {

TEST(QuitRequests, EachQuitSignalArrivesAsItsReasonAndTheProcessLivesOn)
{
    struct Case {
        int signal;
        QByteArray reason;
    };
    const Case cases[] = {{SIGTERM, "terminate"}, {SIGINT, "interrupt"}, {SIGHUP, "hangUp"}};

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(ownExecutable(), {QStringLiteral("--quillmoss-quit-requests"), QString::number(std::size(cases))});
    ASSERT_EQ(nextLineOf(child), "ready");
    for (const Case &c : cases) {
        ASSERT_EQ(::kill(pid_t(child.processId()), c.signal), 0);
        EXPECT_EQ(nextLineOf(child), c.reason) << c.signal;
    }
    ASSERT_TRUE(endsWithin(child, int(patience.count())));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
}

} // namespace
} // namespace quillmoss::test
