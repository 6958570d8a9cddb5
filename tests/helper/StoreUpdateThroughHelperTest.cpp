#include "HelperTransportClient.h"
#include "ReceiptPackageTools.h"
#include "ReceiptSigner.h"
#include "StoreAppFixture.h"

#include "download/HelperCall.h"
#include "download/HelperProtocol.h"
#include "download/StoreProgressSink.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/FakeTools.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QString label = QString::fromUtf16(HelperProtocol::label);

// --store-update-client SOCKET HELPER STORE-ID APP TOOL: one store update through the app's
// own call, as the app makes it. Prints "progress PHASE FRACTION" for each progress report
// as it arrives, then "ok", "cancelled" or "failed MESSAGE".
void storeUpdateClientMode(int argc, char **argv)
{
    if (argc != 7 || std::strcmp(argv[1], "--store-update-client") != 0)
        return;
    QCoreApplication application(argc, argv);
    const HelperConnection::Endpoint endpoint{QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), 0};
    const QJsonObject command =
        helperMessage(QString::fromUtf16(HelperProtocol::updateStoreApp),
                      {qint64(std::atoll(argv[4])), QFile::decodeName(argv[5]), QFile::decodeName(argv[6])});
    auto sink = std::make_shared<StoreProgressSink>([](StoreUpdatePhase phase, double fraction) {
        std::printf("progress %lld %g\n", static_cast<long long>(phase), fraction);
        std::fflush(stdout);
    });
    const auto outcome = QCoro::waitFor(callHelper(endpoint, command, sink));
    if (outcome)
        std::puts("ok");
    else if (const auto *failure = std::get_if<PrivilegedCommand::Failure>(&outcome.error()))
        std::printf("failed %s\n", qPrintable(failure->message));
    else
        std::puts("cancelled");
    std::fflush(stdout);
    std::_Exit(0);
}

const ChildModeRegistration registration(storeUpdateClientMode);

// The helper executable in its test form, run as root from its installed place with a
// two-second silence limit, serving a copy of this test program that an unprivileged account
// runs as the app. The receipt check trusts a root made here, and the package tools put a
// receipt in place for real.
class StoreUpdateThroughHelper : public StoreAppFixture
{
protected:
    const QString installed = root + u"/Library/PrivilegedHelperTools/"_s + label;
    const QString socket = testRoot() + u"/helper.socket"_s;
    const QString client = testRoot() + u"/client/test_helper"_s;
    const QString records = root + u"/private/var/db/receipts"_s;
    const ReceiptSigner store;
    FakeTools tools{testRoot() + u"/tools"_s};
    QProcess helper;

    void SetUp() override
    {
        StoreAppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(replaceFile(receipt, store.sign("receipt of com.example.quill")));
        ASSERT_EQ(::chown(QFile::encodeName(receipt).constData(), user, group), 0);
        ASSERT_TRUE(writeFile(trustFolder + u"/receipt-root.pem"_s, store.rootPem()));
        ASSERT_TRUE(QDir().mkpath(records));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(client).path()));
        ASSERT_TRUE(QFile::copy(ownExecutable(), client));
        for (const QString &item : {QFileInfo(client).path(), client})
            ::chmod(QFile::encodeName(item).constData(), 0755);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()));
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + u'/' + label, installed));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QUILLMOSS_TRUST_STORE"_s, trustFolder);
        environment.insert(u"QUILLMOSS_TOOL_LAUNCHCTL"_s, sourceTreeFile("dev/tools/launchctl"));
        environment.insert(u"QUILLMOSS_TOOL_PKGUTIL"_s, sourceTreeFile("dev/tools/pkgutil"));
        environment.insert(
            u"QUILLMOSS_TOOL_PKGBUILD"_s,
            tools.add(u"pkgbuild"_s, {.script = receiptPackageBuilderScript(tools.root() + u"/modes"_s)}));
        environment.insert(u"QUILLMOSS_TOOL_INSTALLER"_s,
                           tools.add(u"installer"_s, {.script = receiptPackageInstallerScript(records)}));
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(installed, {u"--socket"_s, socket, u"--client"_s, client, u"--tool-tick"_s, u"100"_s,
                                 u"--tool-silence"_s, u"2000"_s});
        ASSERT_TRUE(helper.waitForStarted(30'000));
        ASSERT_EQ(nextLineOf(helper), "ready");
    }

    void TearDown() override
    {
        helper.kill();
        helper.waitForFinished(30'000);
    }

    // Starts the app's update of `storeID` as the unprivileged account.
    void startUpdate(QProcess &process, qint64 storeID)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(u"setpriv"_s,
                      {u"--reuid=%1"_s.arg(user), u"--regid=%1"_s.arg(group), u"--clear-groups"_s, client,
                       u"--store-update-client"_s, socket, installed, QString::number(storeID), app, tool});
        ASSERT_TRUE(process.waitForStarted(30'000));
    }

    // What the app printed, line by line, once it ended.
    QStringList finish(QProcess &process)
    {
        EXPECT_TRUE(endsWithin(process, int(patience.count())));
        return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    QStringList update(qint64 storeID)
    {
        QProcess process;
        startUpdate(process, storeID);
        return finish(process);
    }

    bool cancel(qint64 storeID)
    {
        const QJsonObject message = helperMessage(QString::fromUtf16(HelperProtocol::cancelStoreUpdate), {storeID});
        const HelperExchange answered = exchangeFromChild(client, socket, message);
        return answered.received.value(0).value(u"value"_s).toBool();
    }
};

} // namespace

TEST_F(StoreUpdateThroughHelper, TheAppsUpdateRunsAsItsUserAndHearsTheToolsProgress)
{
    const struct {
        qint64 storeID;
        QStringList printed;
    } cases[] = {
        {1, {u"progress 1 0"_s, u"progress 1 0.5"_s, u"progress 2 1"_s, u"ok"_s}},
        {6, {u"failed ran as %1:%2 in /nonexistent"_s.arg(user).arg(group)}},
        {3, {u"failed Quillmoss's App Store tool stopped unexpectedly (signal 15)."_s}},
    };
    for (const auto &example : cases)
        EXPECT_EQ(update(example.storeID), example.printed) << example.storeID;
    EXPECT_EQ(leftOver(), QStringList());
}

TEST_F(StoreUpdateThroughHelper, ACancelFromTheAppEndsTheDownload)
{
    QProcess process;
    startUpdate(process, 4);
    ASSERT_EQ(nextLineOf(process), "progress 1 0");
    EXPECT_TRUE(cancel(4));
    EXPECT_EQ(finish(process), QStringList{u"cancelled"_s});
    EXPECT_FALSE(cancel(4)) << "the run is gone";
}

TEST_F(StoreUpdateThroughHelper, AReceiptTheUpdateRemovedIsPutBack)
{
    const QByteArray before = readFile(receipt);
    EXPECT_EQ(update(7), QStringList{u"ok"_s}) << "a new version without its receipt is repaired";
    EXPECT_EQ(readFile(receipt), before);
    EXPECT_EQ(tools.calls(u"installer"_s).size(), 1);
    EXPECT_EQ(QDir(records).entryList(QDir::Files), QStringList()) << "the package was forgotten";
    EXPECT_EQ(leftOver(), QStringList());
}
