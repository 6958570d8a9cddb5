#include "app/CommandLine.h"
#include "app/DeveloperOptions.h"
#include "app/ServiceAddresses.h"
#include "support/Eventually.h"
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

// Where the program keeps its single-instance lock and socket.
QString runtimeFolder()
{
    return test::testRoot() + QStringLiteral("/runtime");
}

// The program as the session starts it: the test's home, a runtime folder of its own, and a
// platform only when `platform` names one. No display either way.
std::unique_ptr<QProcess> program(const QStringList &arguments, const QString &platform)
{
    const QString runtime = runtimeFolder();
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

// What the system starts the program with starts it: the autostart entry's option, and Qt's
// own, which the session manager gives when it restores the session. Once it holds its
// single-instance socket it has taken its arguments; a SIGTERM then is a quit with success.
TEST(ProgramEntry, TheOptionsTheSystemGivesStartTheProgram)
{
    const QString socket = runtimeFolder() + QStringLiteral("/quillmoss.socket");
    for (const QStringList &given : {QStringList{QStringLiteral("--login-item")},
                                     QStringList{QStringLiteral("-session"), QStringLiteral("1a2b3c")}}) {
        ASSERT_FALSE(QFile::exists(socket)) << "the copy before left its socket";
        const auto app =
            program(QStringList{QStringLiteral("--services"), closedServices()} + given, QStringLiteral("offscreen"));
        ASSERT_TRUE(app->waitForStarted());
        EXPECT_TRUE(test::eventually([&] { return QFile::exists(socket) || app->state() == QProcess::NotRunning; }));
        ASSERT_EQ(app->state(), QProcess::Running)
            << given.join(u' ').toStdString() << ": " << app->readAllStandardError().toStdString();
        ::kill(pid_t(app->processId()), SIGTERM);
        ASSERT_TRUE(app->waitForFinished(int(test::patience.count())));
        EXPECT_EQ(app->exitStatus(), QProcess::NormalExit) << given.join(u' ').toStdString();
        EXPECT_EQ(app->exitCode(), 0) << given.join(u' ').toStdString();
    }
}

// Asking for help needs no display and leaves the single-instance lock alone: the options are
// printed and the program ends with success, having made nothing.
TEST(ProgramEntry, HelpPrintsTheOptionsWithoutADisplayOrTheLock)
{
    const QStringList before = filesBelow(test::testHome());
    const auto asked = program({QStringLiteral("--help")}, QString());
    ASSERT_TRUE(asked->waitForFinished(int(test::patience.count())));
    EXPECT_EQ(asked->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(asked->exitCode(), 0) << asked->readAllStandardError().toStdString();
    EXPECT_EQ(asked->readAllStandardOutput(), commandLineUsage().toUtf8());
    EXPECT_EQ(asked->readAllStandardError(), QByteArray());
    EXPECT_EQ(filesBelow(runtimeFolder()), QStringList());
    EXPECT_EQ(filesBelow(test::testHome()), before);
}

// An argument the program does not take ends it before the lock and without a display: one
// line naming it and the usage on standard error, and status 2.
TEST(ProgramEntry, AMistakeInTheArgumentsIsNamedWithTheUsage)
{
    const QStringList before = filesBelow(test::testHome());
    const struct {
        QStringList arguments;
        QString line;
    } mistakes[] = {
        {{QStringLiteral("--bogus")}, QStringLiteral("unknown option --bogus")},
        {{QStringLiteral("--help"), QStringLiteral("--frobnicate")}, QStringLiteral("unknown option --frobnicate")},
        {{QStringLiteral("--extra-ca")}, QStringLiteral("--extra-ca needs a FILE")},
        // Without its socket the askpass option is no askpass request, and no start either.
        {{QStringLiteral("--services"), closedServices(), QStringLiteral("--quillmoss-askpass")},
         QStringLiteral("--quillmoss-askpass needs a SOCKET")},
    };
    for (const auto &mistake : mistakes) {
        const std::string given = mistake.arguments.join(u' ').toStdString();
        const auto run = program(mistake.arguments, QString());
        ASSERT_TRUE(run->waitForFinished(int(test::patience.count()))) << given;
        EXPECT_EQ(run->exitStatus(), QProcess::NormalExit) << given;
        EXPECT_EQ(run->exitCode(), 2) << given;
        EXPECT_EQ(QString::fromUtf8(run->readAllStandardError()),
                  QStringLiteral("quillmoss: ") + mistake.line + u'\n' + commandLineUsage())
            << given;
        EXPECT_EQ(run->readAllStandardOutput(), QByteArray()) << given;
        EXPECT_EQ(filesBelow(runtimeFolder()), QStringList()) << given;
    }
    EXPECT_EQ(filesBelow(test::testHome()), before);
}

// The version is answered without a display and without the single-instance lock: alone it
// makes nothing in the home, and with a copy running it still prints and leaves the copy be.
TEST(ProgramEntry, TheVersionOptionPrintsTheVersionBesideARunningCopy)
{
    const auto askVersion = [] {
        const auto asked = program({QStringLiteral("--version")}, QString());
        EXPECT_TRUE(asked->waitForFinished(int(test::patience.count())));
        EXPECT_EQ(asked->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(asked->exitCode(), 0);
        EXPECT_EQ(asked->readAllStandardOutput(), QByteArray("Quillmoss " QUILLMOSS_VERSION "\n"));
    };
    // Alone: the running copy below writes its own files, so the home is compared here.
    const QStringList before = filesBelow(test::testHome());
    askVersion();
    EXPECT_EQ(filesBelow(test::testHome()), before);
    EXPECT_EQ(filesBelow(runtimeFolder()), QStringList());

    const auto running = program({QStringLiteral("--services"), closedServices()}, QStringLiteral("offscreen"));
    ASSERT_TRUE(running->waitForStarted());
    // It holds the lock once its socket is there.
    const QString socket = runtimeFolder() + QStringLiteral("/quillmoss.socket");
    ASSERT_TRUE(test::eventually([&] { return QFile::exists(socket) || running->state() == QProcess::NotRunning; }));
    ASSERT_EQ(running->state(), QProcess::Running) << running->readAllStandardError().toStdString();
    askVersion();
    EXPECT_EQ(running->state(), QProcess::Running) << "asking the version ended the running copy";

    ::kill(pid_t(running->processId()), SIGTERM);
    ASSERT_TRUE(running->waitForFinished(15'000));
    EXPECT_EQ(running->exitCode(), 0);
}
