#include "platform/SingleInstance.h"
#include "platform/PlatformLog.h"
#include "platform/ProcFolder.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <signal.h>

namespace quillmoss::test {
namespace {

using Role = SingleInstance::Role;

const QString name = QStringLiteral("quillmoss");

class SingleInstanceTest : public testing::Test
{
protected:
    ~SingleInstanceTest() override
    {
        for (const auto &copy : m_copies) {
            copy->kill();
            copy->waitForFinished();
        }
    }

    // Another copy of the app, started as a process of its own on the test's folder.
    QProcess &startCopy()
    {
        auto &copy = m_copies.emplace_back(std::make_unique<QProcess>());
        copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy->start(ownExecutable(), {QStringLiteral("--quillmoss-single-instance"), folder, name});
        return *copy;
    }

    QProcess &startFirstCopy()
    {
        QProcess &copy = startCopy();
        EXPECT_EQ(nextLineOf(copy), "first");
        return copy;
    }

    // A copy that finds the first one: how long its claim took, once it ended as it should.
    static std::optional<qint64> claimTimeOfSecond(QProcess &copy)
    {
        const QByteArray line = nextLineOf(copy);
        const bool ended = endsWithin(copy, int(patience.count()));
        if (!line.startsWith("second ") || !ended) {
            ADD_FAILURE() << "the copy answered \"" << line.toStdString() << "\"";
            return std::nullopt;
        }
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0);
        return line.mid(7).toLongLong();
    }

    // What the folder holds, with sizes and times, to show a copy changed nothing in it.
    QStringList folderState() const
    {
        QStringList state;
        for (const QFileInfo &entry :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            state << QStringLiteral("%1 %2 %3")
                         .arg(entry.fileName())
                         .arg(entry.size())
                         .arg(entry.lastModified().toMSecsSinceEpoch());
        return state;
    }

    static qint64 lockHolder(const QString &path)
    {
        qint64 pid = 0;
        QString host;
        QString application;
        QLockFile(path).getLockInfo(&pid, &host, &application);
        return pid;
    }

    const QString folder = testRoot() + QStringLiteral("/run");
    const QString lockPath = folder + u'/' + name + QStringLiteral(".lock");
    const QString socketPath = folder + u'/' + name + QStringLiteral(".socket");

private:
    std::vector<std::unique_ptr<QProcess>> m_copies;
};

TEST_F(SingleInstanceTest, ASecondCopyAsksTheFirstToComeForwardAndWritesNothing)
{
    // The first copy claims before its application exists and answers once its loop turns.
    QProcess &first = startFirstCopy();
    const QStringList before = folderState();

    SingleInstance second(name, folder);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(second.claim(), Role::second);
    EXPECT_LT(clock.elapsed(), 1500) << "the first copy's answer ends the wait";
    EXPECT_EQ(nextLineOf(first), "reopen");
    EXPECT_EQ(folderState(), before);
    EXPECT_EQ(lockHolder(lockPath), first.processId());
}

TEST_F(SingleInstanceTest, TheFirstCopyHearsASecondOneStartedBeforeItsApplication)
{
    SingleInstance first(name, folder);
    ASSERT_EQ(first.claim(), Role::first);
    int reopens = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopens; });

    QProcess &second = startCopy();
    EXPECT_TRUE(eventually([&] { return reopens == 1 && second.state() == QProcess::NotRunning; })) << reopens;
    EXPECT_TRUE(claimTimeOfSecond(second));
    EXPECT_EQ(first.claim(), Role::first);
}

TEST_F(SingleInstanceTest, AKilledFirstCopyLeavesItsFilesAndTheNextStartTakesOver)
{
    QProcess &killed = startFirstCopy();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    ASSERT_TRUE(QFile::exists(lockPath));
    ASSERT_TRUE(QFile::exists(socketPath));

    SingleInstance next(name, folder);
    ASSERT_EQ(next.claim(), Role::first);
    EXPECT_EQ(lockHolder(lockPath), QCoreApplication::applicationPid());

    // The dead copy's socket name did not keep the new one from listening.
    int reopens = 0;
    QObject::connect(&next, &SingleInstance::reopenRequested, [&] { ++reopens; });
    QProcess &second = startCopy();
    EXPECT_TRUE(eventually([&] { return reopens == 1 && second.state() == QProcess::NotRunning; })) << reopens;
    EXPECT_TRUE(claimTimeOfSecond(second));
}

TEST_F(SingleInstanceTest, AHolderThatEndedButIsNotYetCollectedGivesUpTheLock)
{
    // Until its parent collects it, a dead process still answers to its number, as a zombie.
    QProcess &zombie = startFirstCopy();
    const auto pid = pid_t(zombie.processId());
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    QElapsedTimer clock;
    clock.start();
    while (ProcFolder().state(pid) != 'Z' && clock.elapsed() < patience.count())
        QThread::msleep(5);
    ASSERT_EQ(ProcFolder().state(pid), 'Z');

    SingleInstance next(name, folder);
    EXPECT_EQ(next.claim(), Role::first);
    EXPECT_EQ(lockHolder(lockPath), QCoreApplication::applicationPid());
}

TEST_F(SingleInstanceTest, ALockLeftByAProcessThatIsGoneIsTakenOverWhateverHostItNames)
{
    // The host's name may have changed since the lock was written; the folder is this
    // machine's all the same.
    QProcess &ended = startCopy();
    ASSERT_TRUE(ended.waitForStarted());
    const QByteArray deadPid = QByteArray::number(ended.processId());
    ended.kill();
    ASSERT_TRUE(ended.waitForFinished());
    for (const QByteArray &host : {QSysInfo::machineHostName().toUtf8(), QByteArray("elsewhere.example")}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(deadPid + "\nquillmoss\n" + host + "\n");
        lock.close();

        SingleInstance next(name, folder);
        EXPECT_EQ(next.claim(), Role::first) << host.toStdString();
        EXPECT_EQ(lockHolder(lockPath), QCoreApplication::applicationPid()) << host.toStdString();
    }
}

TEST_F(SingleInstanceTest, ALiveHolderKeepsTheLockHoweverOldItsFile)
{
    QProcess &first = startFirstCopy();
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    lock.close();

    SingleInstance other(name, folder);
    EXPECT_EQ(other.claim(), Role::second);
    EXPECT_EQ(nextLineOf(first), "reopen");
    EXPECT_EQ(lockHolder(lockPath), first.processId());
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, ASecondCopyGivesUpOnAFirstThatDoesNotAnswer)
{
    SingleInstance busy(name, folder);
    ASSERT_EQ(busy.claim(), Role::first);
    int reopens = 0;
    QObject::connect(&busy, &SingleInstance::reopenRequested, [&] { ++reopens; });

    // The loop does not turn while the second copy runs, so the first takes the connection
    // but cannot answer it.
    QProcess &second = startCopy();
    const std::optional<qint64> waited = claimTimeOfSecond(second);
    ASSERT_TRUE(waited);
    EXPECT_GE(*waited, 1900);
    EXPECT_LE(*waited, 2600);

    // Once free again, the first still honours what was asked meanwhile.
    EXPECT_TRUE(eventually([&] { return reopens == 1; }));
}

TEST_F(SingleInstanceTest, ASecondCopyWhoseFirstNeverListensGivesUpAfterItsWait)
{
    // A live holder (this process) whose socket never comes: nothing can take the request.
    ASSERT_TRUE(QDir().mkpath(folder));
    QLockFile held(lockPath);
    ASSERT_TRUE(held.tryLock(0));
    const QStringList before = folderState();

    QProcess &second = startCopy();
    const std::optional<qint64> waited = claimTimeOfSecond(second);
    ASSERT_TRUE(waited);
    EXPECT_GE(*waited, 1900);
    EXPECT_LE(*waited, 2600);
    EXPECT_EQ(folderState(), before);
}

// Two copies started at the same instant: the second can find the lock held before the first's
// socket listens, and waits for it rather than giving up.
TEST_F(SingleInstanceTest, ASecondCopyThatComesBeforeTheFirstListensWaitsAndHandsOver)
{
    // The first copy between taking its lock and listening: this process holds the lock, and
    // the socket is not there yet.
    ASSERT_TRUE(QDir().mkpath(folder));
    QLockFile held(lockPath);
    ASSERT_TRUE(held.tryLock(0));
    LogCapture log;
    std::atomic<bool> claimed = false;
    std::optional<Role> role;
    std::jthread secondCopy([&] {
        role = SingleInstance(name, folder).claim();
        claimed = true;
    });
    ASSERT_TRUE(eventually([&] {
        return claimed
               || log.contains(lcPlatform(), QtInfoMsg, QStringLiteral("is not listening on %1 yet").arg(socketPath));
    }));

    // Only once the second has found no one there does the first listen.
    held.unlock();
    SingleInstance first(name, folder);
    int reopens = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopens; });
    ASSERT_EQ(first.claim(), Role::first);

    EXPECT_TRUE(eventually([&] { return claimed.load(); }));
    secondCopy.join();
    EXPECT_EQ(role, Role::second);
    EXPECT_EQ(reopens, 1) << "the second copy gave up before the first listened";
    EXPECT_FALSE(log.contains(lcPlatform(), QtWarningMsg, u"did not answer"));
}

TEST_F(SingleInstanceTest, OnlyAReopenRequestIsAnswered)
{
    SingleInstance first(name, folder);
    ASSERT_EQ(first.claim(), Role::first);
    int reopens = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopens; });

    // Another line, or a stream that never ends its line, is cut off.
    for (const QByteArray &payload : {QByteArray("hello\n"), QByteArray(100, 'x')}) {
        QLocalSocket client;
        client.connectToServer(socketPath);
        client.write(payload);
        EXPECT_TRUE(eventually([&] { return client.state() == QLocalSocket::UnconnectedState; }))
            << payload.toStdString();
        EXPECT_EQ(client.readAll(), QByteArray()) << payload.toStdString();
    }
    EXPECT_EQ(reopens, 0);

    QLocalSocket client;
    client.connectToServer(socketPath);
    client.write("reopen\n");
    EXPECT_TRUE(eventually([&] { return client.canReadLine(); }));
    EXPECT_EQ(client.readLine(), "ok\n");
    EXPECT_EQ(reopens, 1);
}

TEST_F(SingleInstanceTest, AFolderThatCannotHoldTheLockLetsTheProgramRunAlone)
{
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SingleInstance instance(name, folder);
    EXPECT_EQ(instance.claim(), Role::first);
}

} // namespace
} // namespace quillmoss::test
