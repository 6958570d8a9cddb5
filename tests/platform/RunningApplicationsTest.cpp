#include "platform/RunningApps.h"

#include "support/AppBundleBuilder.h"
#include "support/Eventually.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString applications()
{
    return systemRoot() + u"/Applications"_s;
}

// A process folder of the test's own: a numbered folder per process whose "exe" names its
// executable.
void fakeProcess(const QString &procFolder, pid_t pid, const QString &executable)
{
    const QString folder = procFolder + u'/' + QString::number(pid);
    QDir().mkpath(folder);
    EXPECT_TRUE(QFile::link(executable, folder + u"/exe"_s)) << pid;
}

std::optional<RunningApplication> withPid(const QList<RunningApplication> &applications, pid_t pid)
{
    const auto found = std::find_if(applications.begin(), applications.end(),
                                    [pid](const RunningApplication &a) { return a.processIdentifier == pid; });
    return found == applications.end() ? std::nullopt : std::optional(*found);
}

} // namespace

TEST(RunningApplications, EachBundledProcessIsAnApplicationOfItsInnermostBundle)
{
    const QString suite = AppBundleBuilder(u"Suite"_s).identifier(u"com.example.suite"_s).build(applications());
    const QString agent = AppBundleBuilder(u"Agent"_s)
                              .identifier(u"com.example.suite.agent"_s)
                              .set(u"LSUIElement"_s, PropertyValue(true))
                              .build(suite + u"/Contents/Library/LoginItems"_s);
    const QString daemon = AppBundleBuilder(u"Daemon"_s)
                               .identifier(u"com.example.daemon"_s)
                               .set(u"LSBackgroundOnly"_s, PropertyValue(u"1"_s))
                               .build(applications());
    const QString unnamed = AppBundleBuilder(u"Unnamed"_s).remove(u"CFBundleIdentifier"_s).build(applications());
    const QString proc = testRoot() + u"/proc"_s;
    fakeProcess(proc, 11, suite + u"/Contents/MacOS/Suite"_s);
    fakeProcess(proc, 12, agent + u"/Contents/MacOS/Agent"_s);
    fakeProcess(proc, 13, suite + u"/Contents/Helpers/tool"_s);
    fakeProcess(proc, 14, daemon + u"/Contents/MacOS/Daemon"_s);
    fakeProcess(proc, 15, unnamed + u"/Contents/MacOS/Unnamed"_s);
    fakeProcess(proc, 16, u"/usr/bin/sleep"_s);

    const auto apps = RunningApps::processTable(proc, 1h);
    const QList<RunningApplication> listed = apps->runningApplications();
    EXPECT_EQ(listed.size(), 5);
    EXPECT_EQ(withPid(listed, 11), (RunningApplication{11, suite, suite + u"/Contents/MacOS/Suite"_s,
                                                       u"com.example.suite"_s, ActivationPolicy::regular}));
    EXPECT_EQ(withPid(listed, 12), (RunningApplication{12, agent, agent + u"/Contents/MacOS/Agent"_s,
                                                       u"com.example.suite.agent"_s, ActivationPolicy::accessory}));
    EXPECT_EQ(withPid(listed, 13), (RunningApplication{13, suite, suite + u"/Contents/Helpers/tool"_s,
                                                       u"com.example.suite"_s, ActivationPolicy::regular}));
    EXPECT_EQ(withPid(listed, 14)->activationPolicy, ActivationPolicy::prohibited);
    EXPECT_EQ(withPid(listed, 15)->bundleIdentifier, std::nullopt);
    EXPECT_FALSE(withPid(listed, 16));

    const auto unreadable = RunningApps::processTable(testRoot() + u"/no-proc"_s, 1h);
    EXPECT_TRUE(unreadable->runningApplications().isEmpty());
}

TEST(RunningApplications, OpeningStartsTheBundlesExecutableInASessionOfItsOwn)
{
    const QString started = testRoot() + u"/started"_s;
    // The script notes its session; it leaves the file complete with one rename.
    const QByteArray script = "#!/bin/sh\nread -r pid name state ppid pgrp session rest < /proc/$$/stat\n"
                              "echo \"$session\" > '"
                              + QFile::encodeName(started) + ".part' && mv '" + QFile::encodeName(started) + ".part' '"
                              + QFile::encodeName(started) + "'\n";
    const QString app = AppBundleBuilder(u"Opened"_s).executableBytes(script).build(applications());
    QFile::setPermissions(app + u"/Contents/MacOS/Opened"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const auto apps = RunningApps::processTable();
    EXPECT_EQ(apps->openApplication(app), std::nullopt);
    ASSERT_TRUE(eventually([&] { return QFile::exists(started); }));
    const pid_t session = readFile(started).trimmed().toInt();
    EXPECT_GT(session, 0);
    EXPECT_NE(session, ::getsid(0));

    // A name that climbs out of Contents/MacOS, a link out of the bundle and a bundle without a
    // program open nothing.
    const QString climbing = AppBundleBuilder(u"Climbing"_s)
                                 .set(u"CFBundleExecutable"_s, u"../../../../../bin/true"_s)
                                 .build(applications());
    EXPECT_NE(apps->openApplication(climbing), std::nullopt);
    const QString linked = AppBundleBuilder(u"Linked"_s).build(applications());
    QFile::remove(linked + u"/Contents/MacOS/Linked"_s);
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(u"true"_s), linked + u"/Contents/MacOS/Linked"_s));
    EXPECT_NE(apps->openApplication(linked), std::nullopt);
    const QString empty = AppBundleBuilder(u"Empty"_s).build(applications());
    QFile::remove(empty + u"/Contents/MacOS/Empty"_s);
    EXPECT_NE(apps->openApplication(empty), std::nullopt);
}
