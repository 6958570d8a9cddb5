#include "HelperTransportClient.h"

#include "download/HelperCall.h"
#include "download/HelperProtocol.h"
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

#include <cstdio>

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
    const QStringList cases[] = {{u"--client"_s, u"/x"_s},
                                 {u"--socket"_s},
                                 {u"--verbose"_s, u"1"_s},
                                 {u"--tool-tick"_s, u"100"_s},
                                 {u"--socket"_s, socket, u"--tool-silence"_s, u"0"_s},
                                 {u"--socket"_s, socket, u"--tool-tick"_s, u"1s"_s}};
    for (const QStringList &arguments : cases) {
        QProcess helper;
        helper.start(builtHelper(), arguments);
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
        ASSERT_TRUE(QFile::copy(builtHelper(), installed));
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(installed, {u"--socket"_s, socket, u"--client"_s, ownExecutable()});
        ASSERT_TRUE(helper.waitForStarted(30'000));
        ASSERT_EQ(nextLineOf(helper), "ready");
    }

    void TearDown() override
    {
        helper.kill();
        helper.waitForFinished(30'000);
    }

    const QString installed = systemRoot() + u"/Library/PrivilegedHelperTools/"_s + label;
    const QString socket = QDir::tempPath() + u"/helper.socket"_s;
    const QJsonObject cancel = helperMessage(QString::fromUtf16(HelperProtocol::cancelStoreUpdate), {5});
    QProcess helper;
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
    EXPECT_TRUE(refused.connected);
    EXPECT_TRUE(refused.closed);
    EXPECT_TRUE(refused.received.isEmpty());
}

TEST_F(HelperProcess, EndsOnceItsFileWasReplaced)
{
    // Still running a while after a call, while its file is the one it runs.
    exchangeWithHelper(socket, helperFrame(cancel));
    EXPECT_FALSE(helper.waitForFinished(1500));

    const QString fresh = installed + u".new"_s;
    ASSERT_TRUE(QFile::copy(builtHelper(), fresh));
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(installed).constData()), 0);
    ASSERT_TRUE(helper.waitForFinished(int(patience.count())));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
}

} // namespace
