#include "catalogs/CaskIndexLoader.h"
#include "checker/CheckerServices.h"
#include "checker/UpdateChecker.h"
#include "core/Clock.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "feeds/SourcesList.h"
#include "platform/PropertyValue.h"
#include "platform/SystemFacts.h"
#include "platform/UserFolders.h"
#include "records/AppScanner.h"
#include "support/AppBundleBuilder.h"
#include "support/LoopbackHttpsServer.h"
#include "support/SampleFeeds.h"

#include "StallProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

constexpr int appCount = 300;
constexpr auto answerDelay = 50ms;
// The per-app checks the full check runs at once.
constexpr int checkWidth = 8;

// A Mac of appCount apps, each naming an appcast on a loopback server of its own (so the
// client's cap on connections per host never binds), every answer held back answerDelay.
// Every other app has an update waiting. The sources list is asked on a server of its own.
struct GeneratedMac {
    QTemporaryDir folder;
    QString root;
    QString home;
    std::vector<std::unique_ptr<test::LoopbackHttpsServer>> servers;

    GeneratedMac()
    {
        root = folder.path() + QStringLiteral("/root");
        home = folder.path() + QStringLiteral("/home");
        const QString applications = root + QStringLiteral("/Applications");
        QDir().mkpath(applications);
        QDir().mkpath(home);
        for (int i = 0; i < appCount; ++i) {
            auto server = std::make_unique<test::LoopbackHttpsServer>();
            const QString offered = i % 2 == 0 ? QStringLiteral("2.0") : QStringLiteral("1.0");
            test::LoopbackResponse answer(200,
                                          test::SampleFeeds::appcast(offered, server->url(QStringLiteral("/App.zip"))));
            answer.headerDelay = answerDelay;
            server->route(QStringLiteral("/appcast.xml"), answer);
            test::AppBundleBuilder(QStringLiteral("Bench%1").arg(i))
                .identifier(QStringLiteral("com.example.bench%1").arg(i))
                .shortVersion(QStringLiteral("1.0"))
                .set(QStringLiteral("SUFeedURL"), PropertyValue(server->url(QStringLiteral("/appcast.xml")).toString()))
                .build(applications);
            servers.push_back(std::move(server));
        }
        auto sources = std::make_unique<test::LoopbackHttpsServer>();
        test::LoopbackResponse missing(404);
        missing.headerDelay = answerDelay;
        sources->route(QStringLiteral("/sources.json"), missing);
        servers.push_back(std::move(sources));
    }

    QUrl sourcesUrl() const { return servers.back()->url(QStringLiteral("/sources.json")); }

    qsizetype requestCount() const
    {
        qsizetype count = 0;
        for (const auto &server : servers)
            count += server->requests().size();
        return count;
    }
};

// Keeps the sources list's copy away from the user's folders; the list is asked afresh each
// round, as on the first scan of a day.
void useFoldersBelow(const QString &folder)
{
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        const QString path = folder + u'/' + QString::fromLatin1(variable);
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
}

void FullCheckOf300AppsBehindSlowFeeds(benchmark::State &state)
{
    GeneratedMac mac;
    useFoldersBelow(mac.folder.path() + QStringLiteral("/user"));
    const UserFolders folders;
    SystemFacts facts;
    NetworkHttpClient client({test::LoopbackHttpsServer::authority()});
    const FeedSession session(client, facts);
    const CaskIndexLoader caskIndex(client, Clock::system(), folders);
    SourcesList sources(client, Clock::system(), folders, SourcesList::builtInPublicKey(), mac.sourcesUrl());
    const SystemPaths paths(mac.root);
    const AppScanner::Scanner scanner(paths, mac.home, {});
    const CheckerServices services{&scanner, paths, &facts, &caskIndex, &sources};
    UpdateChecker checker;
    checker.checkHomebrew = false;
    checker.checkAppStore = false;
    checker.metadataSession = &session;
    checker.services = &services;

    double wall = 0;
    double ideal = 0;
    double stall = 0;
    qsizetype updates = 0;
    for (auto _ : state) {
        const qsizetype before = mac.requestCount();
        QElapsedTimer clock;
        StallProbe probe;
        clock.start();
        const UpdateChecker::FullCheck result = QCoro::waitFor(checker.checkAll([](int, int) {}, true));
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const qsizetype requests = mac.requestCount() - before;
        wall += seconds;
        ideal += double(requests) / checkWidth * std::chrono::duration<double>(answerDelay).count();
        stall = std::max(stall, probe.longestMilliseconds());
        updates = std::count_if(result.records.begin(), result.records.end(),
                                [](const AppRecord &r) { return r.update.has_value(); });
        state.SetIterationTime(seconds);
        state.counters["requests"] = double(requests);
    }
    state.counters["apps"] = appCount;
    state.counters["updates"] = double(updates);
    state.counters["ideal_s"] = ideal / double(state.iterations());
    state.counters["wall_over_ideal"] = wall / ideal;
    state.counters["longest_stall_ms"] = stall;
}

} // namespace

BENCHMARK(FullCheckOf300AppsBehindSlowFeeds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
