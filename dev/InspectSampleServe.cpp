#include "InspectSampleServe.h"

#include "InspectSample.h"
#include "SampleSystemTools.h"

#include "app/DeveloperOptions.h"
#include "support/FakeToolManagers.h"
#include "support/LoopbackHttpsServer.h"
#include "support/SampleAppcastUpdate.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>

#include <exception>

using namespace quillmoss;

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

const int stopSignals[] = {SIGTERM, SIGINT};

// Holds the stop signals pending for sigtimedwait. Every thread made afterwards (the feed
// server's among them) inherits the mask, so no thread ends the process on them. A shell
// starts background jobs with SIGINT ignored, and an ignored signal is dropped even while
// blocked: the default disposition comes back first.
sigset_t holdStopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : stopSignals) {
        std::signal(signal, SIG_DFL);
        sigaddset(&set, signal);
    }
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    err() << "quillmoss-inspect: cannot write " << path << ": " << file.errorString() << '\n';
    return false;
}

// Lines for the requests the server received since the last call, "GET /path?query".
void logNewRequests(const test::SampleFeeds &feeds, qsizetype &logged)
{
    const QList<test::LoopbackRequest> requests = feeds.requests();
    for (; logged < requests.size(); ++logged) {
        const test::LoopbackRequest &request = requests.at(logged);
        err() << request.method << ' ' << request.target << '\n';
    }
    err().flush();
}

// Waits for a stop signal, logging requests meanwhile when asked to.
void serveUntilStopped(const sigset_t &stop, const test::SampleFeeds &feeds, bool logRequests)
{
    const timespec tick{0, 100'000'000};
    qsizetype logged = 0;
    for (;;) {
        const int received = sigtimedwait(&stop, nullptr, &tick);
        if (logRequests)
            logNewRequests(feeds, logged);
        if (received > 0)
            return;
        if (received < 0 && errno != EAGAIN && errno != EINTR) {
            err() << "quillmoss-inspect: cannot wait for a signal: " << qt_error_string(errno) << '\n';
            return;
        }
    }
}

} // namespace

int serveSampleMac(const QString &folder, bool logRequests)
{
    const sigset_t stop = holdStopSignals();
    if (!QDir().mkpath(folder)) {
        err() << "quillmoss-inspect: cannot make " << folder << '\n';
        return 1;
    }
    test::SampleFeeds feeds;
    const auto mac = test::SampleMac::write(folder, feeds.origin());
    if (!mac) {
        err() << "quillmoss-inspect: cannot write the sample Mac under " << folder << '\n';
        return 1;
    }
    if (!addSampleSystemTools(mac->systemRoot, QCoreApplication::applicationFilePath()))
        return 1;
    // The program's own update, which needs the written Mac's seals and key.
    const auto ownUpdate = test::sampleQuillmossUpdate(*mac, feeds.origin());
    if (!ownUpdate) {
        err() << "quillmoss-inspect: cannot build the sample's Quillmoss update\n";
        return 1;
    }
    for (const test::SampleDownload &download : *ownUpdate)
        feeds.serve(download.path, download.body);
    // The appcast app's release, so that updating the served Mac installs something real.
    const auto appcastRelease = test::sampleAppcastUpdate(*mac, feeds.origin());
    if (!appcastRelease) {
        err() << "quillmoss-inspect: cannot build the sample's appcast release\n";
        return 1;
    }
    feeds.serve(appcastRelease->path, appcastRelease->body);
    // The command-line tools of the Tools page and of a move, which the program finds through
    // the login shell the line names and brew where Homebrew installs itself.
    const QString tools = QDir(folder).filePath(QStringLiteral("tools"));
    QString loginShell;
    try {
        loginShell = test::FakeToolManagers(mac->systemRoot, tools).loginShell();
    } catch (const std::exception &failure) {
        err() << "quillmoss-inspect: cannot put the sample's tools in " << tools << ": " << failure.what() << '\n';
        return 1;
    }
    const QString caFile = QDir(folder).filePath(QStringLiteral("ca.pem"));
    const QString servicesFile = QDir(folder).filePath(QStringLiteral("services.json"));
    if (!writeWhole(caFile, test::LoopbackHttpsServer::authority().toPem())
        || !writeWhole(servicesFile, servicesFileContents(sampleServices(feeds))))
        return 1;
    const QJsonObject where{
        {QStringLiteral("systemRoot"), mac->systemRoot}, {QStringLiteral("home"), mac->home},
        {QStringLiteral("trustStore"), mac->trustStore}, {QStringLiteral("caFile"), caFile},
        {QStringLiteral("servicesFile"), servicesFile},  {QStringLiteral("origin"), feeds.origin().toString()},
        {QStringLiteral("loginShell"), loginShell},      {QStringLiteral("tools"), tools}};
    QTextStream out(stdout);
    out << QJsonDocument(where).toJson(QJsonDocument::Compact) << '\n';
    out.flush();
    serveUntilStopped(stop, feeds, logRequests);
    return 0;
}
