/*
 * Tests the built helper executable from outside: the property lists embedded in it, its handling
 * of a bad command line, and its behaviour while it serves a socket. The tests that need a running
 * helper share the HelperProcess fixture, which installs a copy of the file, starts it with this
 * test program as the accepted client and waits for "ready" before a test connects. The fixture
 * gathers the helper's standard error in one buffer, which tests search and TearDown prints.
 */
#include "HelperTransportClient.h"

#include "core/FileDescriptor.h"
#include "download/HelperCall.h"
#include "download/HelperProtocol.h"
#include "platform/PeerRefusal.h"
#include "platform/PropertyList.h"
#include "platform/PropertyValue.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include <sys/resource.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QString label = QString::fromUtf16(HelperProtocol::label);

QString builtHelper()
{
    return QCoreApplication::applicationDirPath() + u'/' + label;
}

// The section `name` of the built helper, as objcopy dumps it.
std::optional<PropertyValue> section(const QString &name)
{
    const QString dumped = testRoot() + u'/' + name;
    QProcess objcopy;
    // The last argument gives objcopy an output file; without one it would rewrite the built
    // helper in place.
    objcopy.start(u"objcopy"_s, {u"--dump-section"_s, name + u'=' + dumped, builtHelper(), testRoot() + u"/copy"_s});
    if (!objcopy.waitForFinished(30'000) || objcopy.exitCode() != 0)
        return std::nullopt;
    return PropertyList::readFile(dumped);
}

TEST(HelperExecutable, CarriesItsLaunchdJobAndBundleInformation)
{
    using Dictionary = PropertyValue::Dictionary;
    const std::optional<PropertyValue> launchd = section(u"__launchd_plist"_s);
    ASSERT_TRUE(launchd);
    EXPECT_EQ(*launchd,
              PropertyValue(Dictionary{
                  {u"Label"_s, label}, {u"MachServices"_s, Dictionary{{label, true}}}, {u"RunAtLoad"_s, true}}));
    const std::optional<PropertyValue> info = section(u"__info_plist"_s);
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, PropertyValue(Dictionary{
                         {u"CFBundleIdentifier"_s, label},
                         {u"CFBundleName"_s, u"Quillmoss Privileged Helper"_s},
                         {u"SMAuthorizedClients"_s, PropertyValue::Array{HelperProtocol::clientRequirement()}}}));
}

TEST(HelperExecutable, RefusesArgumentsItDoesNotKnow)
{
    const QString socket = testRoot() + u"/refused.socket"_s;
    // The last two cases name a socket, so only the value after the tool option is left to refuse:
    // a silence of zero, and a tick with a unit.
    const QStringList cases[] = {{u"--client"_s, u"/x"_s},
                                 {u"--socket"_s},
                                 {u"--verbose"_s, u"1"_s},
                                 {u"--tool-tick"_s, u"100"_s},
                                 {u"--socket"_s, socket, u"--tool-silence"_s, u"0"_s},
                                 {u"--socket"_s, socket, u"--tool-tick"_s, u"1s"_s}};
    for (const QStringList &arguments : cases) {
        QProcess helper;
        helper.start(builtHelper(), arguments);
        // A helper that accepted the arguments and went on serving would fail here, at the time
        // limit.
        ASSERT_TRUE(helper.waitForFinished(30'000));
        EXPECT_EQ(helper.exitCode(), 2) << arguments.join(u' ').toStdString();
    }
}

// The helper in its test form, run from a copy of its own, serving this test program.
class HelperProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).absolutePath()));
        // Tests may replace this copy without touching the built helper. QFile::copy does not
        // overwrite, so the path must still be free.
        ASSERT_TRUE(QFile::copy(builtHelper(), installed));
        // Its log is kept for the tests to read, and shown after each.
        helper.setProcessChannelMode(QProcess::SeparateChannels);
        helper.start(installed, {u"--socket"_s, socket, u"--client"_s, ownExecutable()});
        ASSERT_TRUE(helper.waitForStarted(30'000));
        // A started process need not be listening yet, so connecting before this line could fail.
        ASSERT_EQ(nextLineOf(helper), "ready");
    }

    void TearDown() override
    {
        helper.kill();
        // Waiting for the end first lets log() collect the last output as well.
        helper.waitForFinished(30'000);
        std::cerr << log().toStdString();
    }

    // What the helper logged so far.
    QByteArray log()
    {
        // Reading drains the channel, so the text is added to what came before; otherwise a
        // repeated search would miss lines read by an earlier call.
        m_log += helper.readAllStandardError();
        return m_log;
    }

    const QString installed = systemRoot() + u"/Library/PrivilegedHelperTools/"_s + label;
    const QString socket = QDir::tempPath() + u"/helper.socket"_s;
    const QJsonObject cancel = helperMessage(QString::fromUtf16(HelperProtocol::cancelStoreUpdate), {5});
    QProcess helper;

private:
    QByteArray m_log;
};

TEST_F(HelperProcess, AnswersItsClientAndNoOtherProgram)
{
    const HelperExchange answered = exchangeWithHelper(socket, helperFrame(cancel));
    EXPECT_EQ(answered.received, (QList<QJsonObject>{{{u"value"_s, false}}}));

    // The same program from another file.
    const QString copy = testRoot() + u"/elsewhere/test_helper"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    ASSERT_TRUE(QFile::copy(ownExecutable(), copy));
    const HelperExchange refused = exchangeFromChild(copy, socket, cancel);
    // The refusal comes after the connection is made: the client sees it open, then closed without
    // a reply.
    EXPECT_TRUE(refused.connected);
    EXPECT_TRUE(refused.closed);
    EXPECT_TRUE(refused.received.isEmpty());
}

// Connections held open until the helper has no descriptor left: the one refused then is
// refused for that, not for what its peer is.
TEST_F(HelperProcess, RefusesAClientWhenOutOfDescriptorsAndSaysSo)
{
    const QByteArray frame = helperFrame(cancel);
    const QList<QJsonObject> answered{{{u"value"_s, false}}};
    // One call is answered before the count below, so descriptors the helper opens on first use
    // and keeps are included in it.
    ASSERT_EQ(exchangeWithHelper(socket, frame).received, answered);
    const QDir descriptors(u"/proc/%1/fd"_s.arg(helper.processId()));
    // The System filter is there because descriptors can lead to sockets and pipes, not just to
    // files and folders.
    const auto open = rlim_t(descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
    // Room for a few connections, each of which takes two, and the one a check opens.
    const rlimit limit{open + 6, open + 6};
    ASSERT_EQ(::prlimit(pid_t(helper.processId()), RLIMIT_NOFILE, &limit, nullptr), 0) << std::strerror(errno);

    std::vector<FileDescriptor> held;
    HelperExchange refused;
    // Eight is only an upper bound, as the loop stops at the first connection that is not
    // answered. Were all eight answered, `refused` would hold a reply and the checks below would
    // fail.
    for (int i = 0; i < 8; ++i) {
        held.emplace_back(connectToHelper(socket));
        refused = exchangeOn(held.back().get(), frame, 1, std::chrono::seconds(5));
        if (refused.received != answered)
            break;
    }
    EXPECT_TRUE(refused.closed);
    EXPECT_TRUE(refused.received.isEmpty());
    // The line may arrive after the connection closes, so the log is polled. Only then does the
    // next check, that another reason is absent, mean anything.
    EXPECT_TRUE(eventually([&] { return log().contains("out of file descriptors"); })) << log().toStdString();
    EXPECT_FALSE(log().contains(describe(PeerRefusal::peerGone).toUtf8()));

    // Once connections end, there is room again.
    held.clear();
    HelperExchange freed;
    // The helper may notice the closed connections a little later, so early attempts can still be
    // refused.
    for (int attempt = 0; attempt < 100 && freed.received != answered; ++attempt)
        freed = exchangeWithHelper(socket, frame);
    EXPECT_EQ(freed.received, answered);
}

TEST_F(HelperProcess, EndsOnceItsFileWasReplaced)
{
    // Still running a while after a call, while its file is the one it runs.
    exchangeWithHelper(socket, helperFrame(cancel));
    // Here false is the good result: the wait ran out with the helper still running.
    EXPECT_FALSE(helper.waitForFinished(1500));

    const QString fresh = installed + u".new"_s;
    ASSERT_TRUE(QFile::copy(builtHelper(), fresh));
    // The rename puts a different file with the same bytes at the installed path in one step,
    // while the helper keeps running from the old one. Equal content must therefore not count as
    // the same file.
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(installed).constData()), 0);
    ASSERT_TRUE(helper.waitForFinished(int(patience.count())));
    // A normal exit with code 0 tells a helper that ended by itself from one that crashed.
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
}

} // namespace
