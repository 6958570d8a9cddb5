#include "InspectCheck.h"

#include "InspectMacOptions.h"

#include "catalogs/CaskIndexLoader.h"
#include "checker/CheckerServices.h"
#include "checker/UpdateChecker.h"
#include "core/Clock.h"
#include "core/JsonEncoder.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "feeds/SourcesList.h"
#include "platform/Platform.h"
#include "records/AppScanner.h"
#include "records/RecordCodec.h"
#include "support/LoopbackHttpsServer.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

using namespace quillmoss;

const char inspectCheckUsage[] =
    R"(  check --sample [--mac-version V] [--arm64|--intel]
  check --system-root DIR --home DIR [--mac-version V] [--arm64|--intel]
      the full update check, printed as {"records": [...], "summary": {...}}; --sample writes the
      sample Mac into a temporary folder and checks it against its own feed server (its caches
      and trust store stay in that folder too); otherwise the Mac under DIR is checked against
      the public services
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

Result<MacOptions, WrongArguments> parseCheckOptions(const QStringList &arguments)
{
    auto options = parseMacOptions(arguments, {QStringLiteral("--sample")});
    if (!options)
        return options;
    const bool sample = options->flags.contains(QStringLiteral("--sample"));
    if (sample == (options->systemRoot || options->home))
        return fail(WrongArguments{QStringLiteral("give either --sample or both --system-root and --home")});
    if (!sample && !(options->systemRoot && options->home))
        return fail(WrongArguments{QStringLiteral("--system-root and --home go together")});
    return options;
}

// Where the public services are, or the sample's feed server standing in for all of them.
struct Services {
    QList<QSslCertificate> extraAuthorities;
    QString caskIndexHost = CaskIndexLoader::defaultHost();
    QString sourcesKey = SourcesList::builtInPublicKey();
    QUrl sourcesUrl = SourcesList::defaultDocumentUrl();
    QUrl gitHubOrigin = GitHubCatalog::defaultOrigin();
    MASCatalog::Settings appStore = MASCatalog::defaultSettings();
};

Services sampleServices(const test::SampleFeeds &feeds)
{
    Services services;
    services.extraAuthorities = {test::LoopbackHttpsServer::authority()};
    services.caskIndexHost = feeds.caskIndexHost();
    services.sourcesKey = feeds.sourcesPublicKey();
    services.sourcesUrl = feeds.sourcesListUrl();
    services.gitHubOrigin = feeds.gitHubOrigin();
    services.appStore = {feeds.appStoreLookupUrl(), feeds.appStorePageOrigin(), std::nullopt};
    return services;
}

QJsonObject runCheck(const SystemPaths &paths, const QString &home, const SystemFacts &facts, const Services &where)
{
    const Platform platform = Platform::createDefault();
    NetworkHttpClient client(where.extraAuthorities);
    const FeedSession session(client, facts);
    const CaskIndexLoader caskIndex(client, platform.clock, platform.folders, where.caskIndexHost);
    SourcesList sources(client, platform.clock, platform.folders, where.sourcesKey, where.sourcesUrl);
    const AppScanner::Scanner scanner(paths, home, platform.openDomain);
    const CheckerServices services{&scanner, paths, &facts, &caskIndex, &sources};

    UpdateChecker checker;
    checker.metadataSession = &session;
    checker.gitHubOrigin = where.gitHubOrigin;
    checker.appStore = where.appStore;
    checker.services = &services;
    const UpdateChecker::FullCheck result = QCoro::waitFor(checker.checkAll([](int, int) {}, false));

    QJsonArray records;
    for (const AppRecord &record : result.records)
        records.append(encodeRecord(record, encodeAppRecord));
    return {{QStringLiteral("records"), records},
            {QStringLiteral("summary"), encodeRecord(result.summary, encodeScanSummary)}};
}

// The sample's caches and preferences live in its own folder: a check of it must neither read
// nor replace what the user's own checks keep.
bool keepFoldersIn(const QString &folder)
{
    const struct {
        const char *variable;
        const char *below;
    } folders[] = {{"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache"}, {"XDG_CONFIG_HOME", "/config"}};
    for (const auto &f : folders) {
        const QString path = folder + QString::fromLatin1(f.below);
        if (!QDir().mkpath(path) || !qputenv(f.variable, QFile::encodeName(path)))
            return false;
    }
    return true;
}

int checkSample(const SystemFacts &facts)
{
    const QTemporaryDir folder;
    if (!folder.isValid() || !keepFoldersIn(folder.path() + QStringLiteral("/user"))) {
        err() << "quillmoss-inspect: cannot make a temporary folder for the sample Mac\n";
        return 1;
    }
    const test::SampleFeeds feeds;
    const auto mac = test::SampleMac::write(folder.path() + QStringLiteral("/mac"), feeds.origin());
    if (!mac) {
        err() << "quillmoss-inspect: cannot write the sample Mac under " << folder.path() << '\n';
        return 1;
    }
    // The apps' seals count only where their developer key is trusted.
    if (!qputenv("QUILLMOSS_TRUST_STORE", QFile::encodeName(mac->trustStore))) {
        err() << "quillmoss-inspect: cannot point the check at the sample Mac's trust store\n";
        return 1;
    }
    const QJsonObject printed = runCheck(SystemPaths(mac->systemRoot), mac->home, facts, sampleServices(feeds));
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace

CommandOutcome inspectCheck(const QStringList &arguments)
{
    const auto options = parseCheckOptions(arguments);
    if (!options)
        return options.error();
    if (options->flags.contains(QStringLiteral("--sample")))
        return checkSample(options->facts);
    const QJsonObject printed = runCheck(SystemPaths(*options->systemRoot), *options->home, options->facts, Services{});
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}
