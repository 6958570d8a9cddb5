#include "app/DeveloperOptions.h"
#include "app/ServiceAddresses.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>

using namespace quillmoss;

namespace {

// The program as the session starts it: the test's home, a runtime folder of its own, and a
// platform only when `platform` names one. No display either way.
std::unique_ptr<QProcess> program(const QStringList &arguments, const QString &platform)
{
    const QString runtime = test::testRoot() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(QUILLMOSS_PROGRAM), arguments);
    return process;
}

// Every public service on a closed loopback port: the launch scan asks nothing of the world.
QString closedServices()
{
    const QUrl closed(QStringLiteral("https://127.0.0.1:9"));
    ServiceAddresses services;
    services.caskIndexHost = QStringLiteral("127.0.0.1:9");
    services.sourcesUrl = closed.resolved(QUrl(QStringLiteral("/sources.json")));
    services.gitHubOrigin = closed;
    services.appStore.lookupURL = closed.resolved(QUrl(QStringLiteral("/lookup")));
    services.appStore.pageOrigin = closed;
    const QString path = test::testRoot() + QStringLiteral("/services.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(servicesFileContents(services)) < 0)
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

// As sudo's askpass client the program asks its socket and ends: no display is needed (a GUI
// application would abort without one) and nothing of the app is made or written.
TEST(ProgramEntry, TheAskpassOptionRunsTheClientBeforeAnythingElse)
{
    const QStringList before = filesBelow(test::testHome());
    const auto client =
        program({QStringLiteral("--quillmoss-askpass"), test::testRoot() + QStringLiteral("/no-socket")}, QString());
    ASSERT_TRUE(client->waitForFinished(10'000));
    EXPECT_EQ(client->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client->exitCode(), 1);
    EXPECT_TRUE(client->readAllStandardOutput().isEmpty());
    EXPECT_EQ(filesBelow(test::testHome()), before);
}

// The option with nothing after it is no askpass request: the program starts, runs until it is
// asked to quit, and quits with success.
TEST(ProgramEntry, TheAskpassOptionLastStartsTheProgram)
{
    const auto app = program({QStringLiteral("--services"), closedServices(), QStringLiteral("--quillmoss-askpass")},
                             QStringLiteral("offscreen"));
    ASSERT_TRUE(app->waitForStarted());
    EXPECT_FALSE(app->waitForFinished(1'500)) << app->readAllStandardError().toStdString();
    ::kill(pid_t(app->processId()), SIGTERM);
    ASSERT_TRUE(app->waitForFinished(15'000));
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 0);
}

// The version is answered without a display and without the single-instance lock: with a copy
// running it still prints, and neither the copy nor the home is touched.
TEST(ProgramEntry, TheVersionOptionPrintsTheVersionBesideARunningCopy)
{
    const auto running = program({QStringLiteral("--services"), closedServices()}, QStringLiteral("offscreen"));
    ASSERT_TRUE(running->waitForStarted());
    ASSERT_FALSE(running->waitForFinished(1'500)) << running->readAllStandardError().toStdString();
    const QStringList before = filesBelow(test::testHome());

    const auto asked = program({QStringLiteral("--version")}, QString());
    ASSERT_TRUE(asked->waitForFinished(10'000));
    EXPECT_EQ(asked->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(asked->exitCode(), 0);
    EXPECT_EQ(asked->readAllStandardOutput(), QByteArray("Quillmoss " QUILLMOSS_VERSION "\n"));
    EXPECT_EQ(filesBelow(test::testHome()), before);
    EXPECT_EQ(running->state(), QProcess::Running) << "asking the version ended the running copy";

    ::kill(pid_t(running->processId()), SIGTERM);
    ASSERT_TRUE(running->waitForFinished(15'000));
    EXPECT_EQ(running->exitCode(), 0);
}
