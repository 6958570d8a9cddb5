#include "installer/AskpassServer.h"
#include "FakePrompt.h"
#include "installer/AskpassSession.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/SudoStandIn.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include "installer/InstallerLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// nest N: the askpass runs N processes below this one.
constexpr char nestScript[] = R"(#!/bin/sh
if [ "$1" -gt 1 ]; then
    /bin/sh "$NEST" $(($1 - 1))
else
    "$SUDO_ASKPASS" > "$OUT/deep.1.out"
    echo $? > "$OUT/deep.1.status"
fi
exit $?
)";

// A process of another program connecting to the socket, keeping what it is sent.
constexpr char shellConnect[] = R"(/usr/bin/perl -MIO::Socket::UNIX -e '
    my $s = IO::Socket::UNIX->new(Peer => $ARGV[0]) or exit 3;
    my $all = ""; while (sysread($s, my $b, 64)) { $all .= $b }
    open(my $f, ">", $ARGV[1]) or exit 4; print $f $all; close $f' "$SOCKET" "$OUT/shell.out"
)";

// The permission bits of a file or folder.
unsigned mode(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class Askpass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = testRoot() + QStringLiteral("/chain");
        QDir().mkpath(m_folder + QStringLiteral("/out"));
        for (const auto &[name, text] : {std::pair{u"/sudo"_s, sudoStandInScript}, std::pair{u"/nest"_s, nestScript}}) {
            writeFile(m_folder + name, text);
            QFile::setPermissions(m_folder + name, QFile::ReadOwner | QFile::ExeOwner);
        }
        session = std::make_shared<AskpassSession>(prompt.closure());
        auto started = AskpassServer::start(session, QStringLiteral("Example"), ownExecutable());
        ASSERT_TRUE(started);
        server = std::move(*started);
    }

    // Starts a brew (a shell running `body`) below which sudo and the askpass run; the server
    // learns its process unless told not to.
    std::unique_ptr<QProcess> startBrew(const QByteArray &body, bool setAncestor = true)
    {
        writeFile(m_folder + QStringLiteral("/brew"), "#!/bin/sh\n" + body + "\n");
        auto brew = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SUDO_ASKPASS"), server->script());
        environment.insert(QStringLiteral("SUDO"), m_folder + QStringLiteral("/sudo"));
        environment.insert(QStringLiteral("NEST"), m_folder + QStringLiteral("/nest"));
        environment.insert(QStringLiteral("OUT"), m_folder + QStringLiteral("/out"));
        environment.insert(QStringLiteral("SOCKET"), server->socketPath());
        brew->setProcessEnvironment(environment);
        brew->start(QStringLiteral("/bin/sh"), {m_folder + QStringLiteral("/brew")});
        EXPECT_TRUE(brew->waitForStarted());
        if (setAncestor)
            server->setAncestor(pid_t(brew->processId()));
        return brew;
    }

    void finish(QProcess &brew)
    {
        EXPECT_TRUE(eventually([&] { return brew.state() == QProcess::NotRunning; })) << "brew did not end";
    }

    void runBrew(const QByteArray &body, bool setAncestor = true)
    {
        const std::unique_ptr<QProcess> brew = startBrew(body, setAncestor);
        finish(*brew);
    }

    // What the askpass printed on run `run` of sudo `tag`, and its exit status.
    QByteArray printed(const QString &tag, int run = 1) const
    {
        return readFile(QStringLiteral("%1/out/%2.%3.out").arg(m_folder, tag).arg(run));
    }
    int status(const QString &tag, int run = 1) const
    {
        const QByteArray text = readFile(QStringLiteral("%1/out/%2.%3.status").arg(m_folder, tag).arg(run));
        return text.isEmpty() ? -1 : text.trimmed().toInt();
    }

    QString m_folder;
    FakePrompt prompt;
    std::shared_ptr<AskpassSession> session;
    std::unique_ptr<AskpassServer> server;
};

TEST_F(Askpass, OneSudoIsAskedThriceWithTheRetryLineThenRefused)
{
    prompt.answers = {QByteArray("first try"), QByteArray("second try"), QByteArray("third try")};
    runBrew(R"("$SUDO" a 4)");

    ASSERT_EQ(prompt.calls.size(), 3);
    EXPECT_FALSE(prompt.calls[0].retry);
    EXPECT_TRUE(prompt.calls[1].retry);
    EXPECT_TRUE(prompt.calls[2].retry);
    EXPECT_EQ(prompt.calls[0].appName, QStringLiteral("Example"));
    EXPECT_EQ(printed(u"a"_s, 1), "first try\n");
    EXPECT_EQ(printed(u"a"_s, 3), "third try\n");
    EXPECT_EQ(status(u"a"_s, 3), 0);
    EXPECT_EQ(printed(u"a"_s, 4), "");
    EXPECT_EQ(status(u"a"_s, 4), 1);
    EXPECT_EQ(session->book().wrongTries, 3);
}

TEST_F(Askpass, ALaterSudoGetsTheRememberedPasswordExactlyAsTyped)
{
    // Spaces, a newline and bytes beyond ASCII go through untouched, followed by one newline.
    prompt.answers = {QByteArray(" pa ss\nwörd ")};
    runBrew(R"("$SUDO" a 1; "$SUDO" b 1)");

    EXPECT_EQ(prompt.calls.size(), 1);
    EXPECT_EQ(printed(u"a"_s), " pa ss\nwörd \n");
    EXPECT_EQ(printed(u"b"_s), " pa ss\nwörd \n");
    EXPECT_EQ(status(u"b"_s), 0);
}

TEST_F(Askpass, TwoRequestsDuringOnePromptShareIt)
{
    LogCapture log;
    prompt.held = true;
    const std::unique_ptr<QProcess> brew = startBrew(R"("$SUDO" a 1 & "$SUDO" b 1 & wait)");
    const auto served = [&] {
        qint64 count = 0;
        for (const LogLine &line : log.lines())
            count += line.text.contains(u"Askpass: answering a request") ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(countReaches(served, 2));
    EXPECT_EQ(prompt.calls.size(), 1);
    prompt.release();
    finish(*brew);

    EXPECT_EQ(prompt.calls.size(), 1);
    EXPECT_EQ(printed(u"a"_s), "secret\n");
    EXPECT_EQ(printed(u"b"_s), "secret\n");
}

TEST_F(Askpass, TheAncestorMayBeFifteenGenerationsUp)
{
    runBrew(R"(/bin/sh "$NEST" 14)");
    EXPECT_EQ(printed(u"deep"_s), "secret\n");
}

TEST_F(Askpass, ConnectionsThatArentThisRunsOwnAskpassGetNothing)
{
    LogCapture log;
    // A shell (any other program) below brew.
    runBrew(shellConnect);
    EXPECT_EQ(readFile(m_folder + QStringLiteral("/out/shell.out")), QByteArray(1, '\0'));

    // The app's own client, sixteen generations below brew.
    runBrew(R"(/bin/sh "$NEST" 15)");
    EXPECT_EQ(status(u"deep"_s), 1);
    EXPECT_EQ(printed(u"deep"_s), "");

    // Before the runner has named brew.
    runBrew(R"("$SUDO" early 1)", false);
    EXPECT_EQ(status(u"early"_s), 1);

    // The app's own client started outside brew's tree.
    const std::unique_ptr<QProcess> brew = startBrew("sleep 30");
    QProcess outside;
    outside.start(ownExecutable(), {QStringLiteral("--quillmoss-askpass"), server->socketPath()});
    finish(outside);
    EXPECT_EQ(outside.exitCode(), 1);
    EXPECT_EQ(outside.readAllStandardOutput(), "");
    brew->kill();
    brew->waitForFinished();

    EXPECT_TRUE(prompt.calls.isEmpty());
    EXPECT_TRUE(
        log.contains(lcAskpass(), QtCriticalMsg, u"Askpass: refused a connection that isn't this run's own askpass"));
}

TEST_F(Askpass, AnEndedSessionAnswersNothingAndClosesItsPrompt)
{
    prompt.held = true;
    const std::unique_ptr<QProcess> brew = startBrew(R"("$SUDO" a 1)");
    ASSERT_TRUE(countReaches([&] { return prompt.calls.size(); }, 1));
    session->end();
    finish(*brew);
    EXPECT_EQ(prompt.closedByCancel, 1);
    EXPECT_EQ(status(u"a"_s), 1);

    runBrew(R"("$SUDO" b 1)");
    EXPECT_EQ(status(u"b"_s), 1);
    EXPECT_EQ(prompt.calls.size(), 1);
}

TEST_F(Askpass, StoppingTheServerClosesAPromptAndRemovesTheFolder)
{
    prompt.held = true;
    const std::unique_ptr<QProcess> brew = startBrew(R"("$SUDO" a 1)");
    ASSERT_TRUE(countReaches([&] { return prompt.calls.size(); }, 1));
    const QString folder = server->folder();
    server->stop();
    finish(*brew);

    EXPECT_EQ(prompt.closedByCancel, 1);
    EXPECT_EQ(status(u"a"_s), 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The session outlives the server: nothing was remembered or marked.
    EXPECT_EQ(session->book().cancelled, false);
}

TEST(AskpassServerStart, ALongTemporaryFolderGivesWayToTheSystemOne)
{
    for (const int length : {60, 61}) {
        QString base = testRoot() + QStringLiteral("/t");
        base += QString(length - base.toUtf8().size(), u'x');
        ASSERT_EQ(base.toUtf8().size(), length);
        QDir().mkpath(base);
        const ScopedEnv tmpdir("TMPDIR", base);
        FakePrompt prompt;
        auto server =
            AskpassServer::start(std::make_shared<AskpassSession>(prompt.closure()), u"Example"_s, ownExecutable());
        ASSERT_TRUE(server);
        const QString expected = length > 60 ? u"/tmp/quillmoss-askpass."_s : base + u"/quillmoss-askpass."_s;
        EXPECT_TRUE((*server)->folder().startsWith(expected)) << (*server)->folder().toStdString();
        EXPECT_EQ((*server)->socketPath(), (*server)->folder() + u"/s"_s);
        EXPECT_EQ(mode((*server)->folder()), 0700u);
        EXPECT_EQ(mode((*server)->socketPath()), 0600u);
    }
}

TEST(AskpassServerStart, FailsWithoutAnExecutableOrAFolder)
{
    FakePrompt prompt;
    const auto session = std::make_shared<AskpassSession>(prompt.closure());
    const auto noExecutable = AskpassServer::start(session, u"Example"_s, std::nullopt);
    ASSERT_FALSE(noExecutable);
    EXPECT_EQ(noExecutable.error().kind, AskpassServer::Failure::Case::script);

    // A temporary "folder" that is a file.
    writeFile(testRoot() + u"/file"_s, "");
    const ScopedEnv tmpdir("TMPDIR", testRoot() + u"/file"_s);
    const auto noFolder = AskpassServer::start(session, u"Example"_s, u"/usr/bin/true"_s);
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error().kind, AskpassServer::Failure::Case::folder);
}

TEST(AskpassServerStart, TheScriptQuotesAQuoteInTheExecutablePath)
{
    EXPECT_EQ(AskpassServer::scriptText(u"/opt/it's here/quillmoss"_s, u"/tmp/quillmoss-askpass.ab12CD/s"_s),
              "#!/bin/sh\nexec '/opt/it'\"'\"'s here/quillmoss' --quillmoss-askpass "
              "'/tmp/quillmoss-askpass.ab12CD/s'\n");

    // The shell reads it back as the one path: a stand-in executable there records its arguments.
    const QString executable = testRoot() + u"/it's here/client"_s;
    const QString arguments = testRoot() + u"/arguments"_s;
    writeFile(executable, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(arguments) + "'\n");
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::ExeOwner);
    FakePrompt prompt;
    auto server = AskpassServer::start(std::make_shared<AskpassSession>(prompt.closure()), u"Example"_s, executable);
    ASSERT_TRUE(server);
    QProcess script;
    script.start((*server)->script(), {u"[sudo] password:"_s});
    ASSERT_TRUE(script.waitForFinished(60'000));
    EXPECT_EQ(script.exitCode(), 0);
    EXPECT_EQ(readFile(arguments), "--quillmoss-askpass\n" + QFile::encodeName((*server)->socketPath()) + "\n");
    EXPECT_EQ(mode((*server)->script()), 0700u);
}

} // namespace
