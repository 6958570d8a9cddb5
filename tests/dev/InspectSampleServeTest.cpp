#include "app/DeveloperOptions.h"
#include "core/NetworkHttpClient.h"
#include "core/SystemClock.h"
#include "feeds/SourcesList.h"
#include "platform/SystemPaths.h"
#include "platform/UserFolders.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/TestFiles.h"
#include "tools/LoginEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The inspector serving the sample Mac, as scripts start it for the program.
class ServedSample : public ::testing::Test
{
protected:
    ~ServedSample() override
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished();
        }
    }

    // The line the inspector prints once it serves; empty when none came.
    QJsonObject start()
    {
        server.start(QCoreApplication::applicationDirPath() + u"/quillmoss-inspect"_s,
                     {u"sample-mac"_s, folder.filePath(u"mac-%1"_s.arg(++started)), u"--serve"_s, u"--log-requests"_s});
        const bool printed = eventually(
            [&] {
                server.waitForReadyRead(50);
                return server.canReadLine() || server.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(60));
        if (!printed || !server.canReadLine()) {
            ADD_FAILURE() << "no line from the server: " << server.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(server.readLine()).object();
    }

    // SIGTERM or SIGINT; answers the exit code, -1 when it crashed or did not end.
    int stop(int signal)
    {
        ::kill(pid_t(server.processId()), signal);
        if (!server.waitForFinished(10'000) || server.exitStatus() != QProcess::NormalExit)
            return -1;
        return server.exitCode();
    }

    QTemporaryDir folder;
    int started = 0;
    QProcess server;
};

QCoro::Task<Result<HttpResponse, HttpError>> get(HttpClient &client, QUrl url)
{
    HttpRequest request;
    request.url = std::move(url);
    co_return co_await client.fetch(std::move(request));
}

QCoro::Task<bool> loaded(SourcesList &sources)
{
    co_await sources.load(true);
    co_return true;
}

TEST_F(ServedSample, TheProgramsDeveloperOptionsReachItsFeeds)
{
    const QJsonObject where = start();
    for (const char *key : {"systemRoot", "home", "trustStore"})
        EXPECT_TRUE(QFileInfo(where.value(QLatin1StringView(key)).toString()).isDir()) << key;
    const QUrl origin(where.value(u"origin"_s).toString());
    ASSERT_EQ(origin.scheme(), u"https"_s);

    const auto services = readDeveloperOptions({u"quillmoss"_s, u"--extra-ca"_s, where.value(u"caFile"_s).toString(),
                                                u"--services"_s, where.value(u"servicesFile"_s).toString()});

    ASSERT_TRUE(services) << services.error().toStdString();
    EXPECT_EQ(services->caskIndexHost, origin.authority());
    for (const QUrl &address :
         {services->sourcesUrl, services->gitHubOrigin, services->appStore.lookupURL, services->appStore.pageOrigin})
        EXPECT_TRUE(address.toString().startsWith(origin.toString())) << address.toString().toStdString();
    // The server is trusted through the authority file, and through nothing else.
    NetworkHttpClient trusting(services->extraAuthorities);
    NetworkHttpClient plain;
    const auto answered = settleWithin(get(trusting, services->sourcesUrl));
    const auto refused = settleWithin(get(plain, services->sourcesUrl));
    ASSERT_TRUE(answered && refused);
    ASSERT_TRUE(*answered) << answered->error().message.toStdString();
    EXPECT_EQ((*answered)->status, 200);
    EXPECT_FALSE(*refused);
    // The key in the services file is the one the served list is signed with.
    const SystemClock clock;
    const UserFolders folders;
    SourcesList sources(trusting, clock, folders, services->sourcesKey, services->sourcesUrl);
    ASSERT_TRUE(settleWithin(loaded(sources)));
    EXPECT_FALSE(sources.entries().isEmpty());
    // The appcast app's release is there to download, the one its feed names.
    const auto appcast = settleWithin(get(trusting, QUrl(origin.toString() + u"/notekeeper/appcast.xml"_s)));
    ASSERT_TRUE(appcast && *appcast);
    const QRegularExpression enclosure(uR"re(url="([^"]+\.zip)")re"_s);
    const QRegularExpressionMatch named = enclosure.match(QString::fromUtf8((*appcast)->body));
    ASSERT_TRUE(named.hasMatch()) << (*appcast)->body.toStdString();
    const auto release = settleWithin(get(trusting, QUrl(named.captured(1))));
    ASSERT_TRUE(release && *release);
    EXPECT_EQ((*release)->status, 200);
    EXPECT_TRUE((*release)->body.startsWith("PK")) << "a zip";
    QByteArray logged;
    EXPECT_TRUE(eventually([&] {
        logged += server.readAllStandardError();
        return logged.contains("GET /sources.json.sig\n");
    })) << logged.toStdString();

    EXPECT_EQ(stop(SIGTERM), 0);
}

TEST_F(ServedSample, ItsLoginShellFindsStandInsForEveryToolManager)
{
    const QJsonObject where = start();
    const QString shell = where.value(u"loginShell"_s).toString();
    ASSERT_TRUE(QFileInfo(shell).isExecutable()) << shell.toStdString();

    QProcess login;
    login.start(shell, LoginEnvironment::shellArguments(shell));
    ASSERT_TRUE(login.waitForFinished(10'000));
    const LoginEnvironment::Environment environment = LoginEnvironment::parse(login.readAllStandardOutput());
    const QString path = environment.value(u"PATH"_s);
    ASSERT_FALSE(path.isEmpty()) << "the login shell names no PATH";
    EXPECT_TRUE(path.startsWith(where.value(u"tools"_s).toString())) << path.toStdString();

    // Each stand-in answers from the sample's shelves, so updates through them are real runs.
    const struct {
        const char *tool;
        QStringList arguments;
        const char *answer;
    } listings[] = {
        {"brew", {u"list"_s, u"--versions"_s, u"testball"_s}, "testball 0.0.1"},
        {"npm", {u"ls"_s, u"-g"_s, u"--depth=0"_s, u"--json"_s}, "\"dog\""},
        {"pnpm", {u"list"_s, u"-g"_s, u"--depth=0"_s, u"--json"_s}, "\"is-positive\""},
        {"uv", {u"tool"_s, u"list"_s}, "black v24.2.0"},
    };
    for (const auto &listing : listings) {
        SCOPED_TRACE(listing.tool);
        QProcess tool;
        tool.start(path + u'/' + QLatin1StringView(listing.tool), listing.arguments);
        ASSERT_TRUE(tool.waitForFinished(10'000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        EXPECT_TRUE(tool.readAllStandardOutput().contains(listing.answer));
    }
    // A check finds brew where Homebrew installs it, as on a Mac.
    EXPECT_TRUE(QFileInfo(where.value(u"systemRoot"_s).toString() + u"/opt/homebrew/bin/brew"_s).isExecutable());

    EXPECT_EQ(stop(SIGTERM), 0);
}

TEST_F(ServedSample, ItsSystemRootCarriesTheStandInsOfTheSystemTools)
{
    const QJsonObject where = start();
    const QString root = where.value(u"systemRoot"_s).toString();
    // Where the program looks, with nothing but the sample to tell a stand-in where the inspector is.
    const SystemPaths paths(root);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QUILLMOSS_INSPECT"_s);
    environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, folder.filePath(u"config"_s));
    environment.insert(u"QUILLMOSS_SYSTEM_ROOT"_s, root);
    environment.insert(u"QUILLMOSS_TRUST_STORE"_s, where.value(u"trustStore"_s).toString());
    const QString settings = folder.filePath(u"settings.plist"_s);
    writeFile(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                        "<key>NotesSortOrder</key><string>modified</string></dict></plist>\n");
    const QString exported = folder.filePath(u"exported.plist"_s);

    const struct {
        Tool tool;
        QStringList arguments;
        int exitCode;
        QByteArray output;
    } runs[] = {
        // A kept version's settings go out and come back through the preferences tool.
        {Tool::Defaults, {u"import"_s, u"com.example.notekeeper"_s, settings}, 0, {}},
        {Tool::Defaults, {u"export"_s, u"com.example.notekeeper"_s, exported}, 0, {}},
        {Tool::Spctl,
         {u"--assess"_s, u"--type"_s, u"execute"_s, u"-vv"_s, root + u"/Applications/Notekeeper.app"_s},
         0,
         "accepted\nsource=Notarized Developer ID"},
        {Tool::Pkgutil, {u"--forget"_s, u"com.example.none"_s}, 1, "No receipt for 'com.example.none'"},
        {Tool::Launchctl, {u"list"_s}, 2, "only asuser"},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE((rawValue(run.tool) + u' ' + run.arguments.join(u' ')).toStdString());
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(paths.toolPath(run.tool), run.arguments);
        ASSERT_TRUE(tool.waitForFinished(30'000)) << tool.errorString().toStdString();
        const QByteArray output = tool.readAllStandardOutput() + tool.readAllStandardError();
        EXPECT_EQ(tool.exitCode(), run.exitCode) << output.toStdString();
        EXPECT_TRUE(output.contains(run.output)) << output.toStdString();
    }
    EXPECT_TRUE(readFile(exported).contains("<key>NotesSortOrder</key>")) << readFile(exported).toStdString();

    EXPECT_EQ(stop(SIGTERM), 0);
}

TEST_F(ServedSample, EachStopSignalEndsItWithSuccess)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        ASSERT_FALSE(start().isEmpty());

        EXPECT_EQ(stop(signal), 0) << signal;
        EXPECT_TRUE(server.readAllStandardOutput().isEmpty()) << "stdout holds only the one line";
    }
}

} // namespace
