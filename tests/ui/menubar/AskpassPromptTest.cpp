#include "PromptWorld.h"
#include "installer/AskpassServer.h"
#include "installer/AskpassSession.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/SudoStandIn.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/menubar/PasswordPromptPresenter.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The whole way of a password: a brew below which the stand-in sudo runs this program as the
// askpass client, the askpass server and session of an install run, and the session's prompt
// being the password prompt a user types into.
class AskpassThroughThePrompt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = testRoot() + u"/chain"_s;
        QDir().mkpath(m_folder + u"/out"_s);
        writeFile(m_folder + u"/sudo"_s, sudoStandInScript);
        // The script calls this file by its path in $SUDO, so it has to be executable.
        QFile::setPermissions(m_folder + u"/sudo"_s, QFile::ReadOwner | QFile::ExeOwner);
        session = std::make_shared<AskpassSession>(world.prompt.prompt());
        auto started = AskpassServer::start(session, u"Notebook"_s, ownExecutable());
        ASSERT_TRUE(started);
        server = std::move(*started);
    }
    void TearDown() override
    {
        // googletest runs TearDown even after a failed ASSERT in SetUp, so brew and server can be
        // null at this point.
        if (brew) {
            EXPECT_TRUE(eventually([&] { return brew->state() == QProcess::NotRunning; })) << "brew did not end";
        }
        server.reset();
        // A test may have ended the session already, so end() has to bear a second call.
        if (session)
            session->end();
    }

    void startBrew(const QByteArray &body)
    {
        writeFile(m_folder + u"/brew"_s, "#!/bin/sh\n" + body + "\n");
        brew = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"SUDO_ASKPASS"_s, server->script());
        environment.insert(u"SUDO"_s, m_folder + u"/sudo"_s);
        environment.insert(u"OUT"_s, m_folder + u"/out"_s);
        brew->setProcessEnvironment(environment);
        brew->start(u"/bin/sh"_s, {m_folder + u"/brew"_s});
        ASSERT_TRUE(brew->waitForStarted());
        // The process id is known only once the process has started, so this cannot move above the
        // wait.
        server->setAncestor(pid_t(brew->processId()));
    }

    // The prompt is on screen, for the `retry` question.
    ::testing::AssertionResult prompted(bool retry)
    {
        // The retry flag is compared as well, so a presenter left over from the first question
        // does not pass for the second.
        if (!eventually([&] { return world.prompt.presenter() && world.prompt.presenter()->retry() == retry; }))
            return ::testing::AssertionFailure() << "no prompt with retry " << retry;
        return ::testing::AssertionSuccess();
    }

    // Files are named after the label and the number of the question: `"$SUDO" a 2` leaves a.1.out
    // and a.2.out. The text is not trimmed, so tests also see its closing newline.
    QByteArray printed(int run) const { return readFile(u"%1/out/a.%2.out"_s.arg(m_folder).arg(run)); }
    QByteArray status(int run) const { return readFile(u"%1/out/a.%2.status"_s.arg(m_folder).arg(run)).trimmed(); }

    PromptWorld world;
    QString m_folder;
    std::shared_ptr<AskpassSession> session;
    std::unique_ptr<AskpassServer> server;
    std::unique_ptr<QProcess> brew;
};

} // namespace

// sudo asks twice: the first password was wrong, so the second question says so.
TEST_F(AskpassThroughThePrompt, TypedKeysReachSudoAndItsSecondQuestionSaysTheFirstFailed)
{
    startBrew(R"("$SUDO" a 2)");
    ASSERT_TRUE(prompted(false));
    EXPECT_FALSE(world.visibleTexts().contains(u"That password didn’t work. Try again."_s));
    // The umlauts show that the text arrives as UTF-8, and the space in the second password that
    // no shell splits it.
    world.type(u"pässwörd"_s);
    world.press(Qt::Key_Return);

    ASSERT_TRUE(prompted(true));
    EXPECT_TRUE(world.visibleTexts().contains(u"That password didn’t work. Try again."_s));
    world.type(u"better one"_s);
    world.press(Qt::Key_Return);

    // The output files are complete only when the script has ended, so they are not read earlier.
    ASSERT_TRUE(eventually([&] { return brew->state() == QProcess::NotRunning; }));
    EXPECT_EQ(printed(1), "pässwörd\n");
    EXPECT_EQ(printed(2), "better one\n");
    EXPECT_EQ(status(2), "0");
    EXPECT_EQ(PromptWorld::openWindows(), 0);
}

TEST_F(AskpassThroughThePrompt, TheRunsEndClosesTheOpenPrompt)
{
    startBrew(R"("$SUDO" a 1)");
    ASSERT_TRUE(prompted(false));
    world.type(u"half typed"_s);
    session->end();
    EXPECT_TRUE(eventually([] { return PromptWorld::openWindows() == 0; }));
    ASSERT_TRUE(eventually([&] { return brew->state() == QProcess::NotRunning; }));
    // The half typed text is not handed over: nothing is printed and the status is 1.
    EXPECT_EQ(printed(1), "");
    EXPECT_EQ(status(1), "1");
}
