#include "catalogs/LocalBrewScanner.h"
#include "catalogs/MASCatalog.h"
#include "checker/CheckerServices.h"
#include "checker/UpdateChecker.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "feeds/SourcesList.h"
#include "platform/SystemFacts.h"
#include "records/AppScanner.h"
#include "records/PackageReceipts.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillmoss {

namespace {

// How many receipt lookups and per-app checks run at once: enough to hide the waits, few
// enough to keep the load of a scan on the network and the process table small.
constexpr std::size_t checkWidth = 8;
// How many places ahead of a starting check the connection to a later check's appcast server
// is opened: about one check's wait, long enough for the handshake to finish before that
// check starts.
constexpr std::size_t preconnectAhead = checkWidth;

QCoro::Task<HomebrewCatalog> loadCatalog(bool wanted, const CaskIndexLoader *loader, QSet<QString> names, bool fresh,
                                         MacOSVersion macOS, bool isAppleSilicon, CancelToken cancel)
{
    if (!wanted || !loader)
        co_return HomebrewCatalog{};
    co_return co_await HomebrewCatalog::load(*loader, std::move(names), fresh, macOS, isAppleSilicon,
                                             std::move(cancel));
}

QCoro::Task<LocalBrewScanner::OutdatedCasks> outdatedCasks(std::optional<QString> brew, CancelToken cancel)
{
    if (!brew)
        co_return LocalBrewScanner::OutdatedCasks{};
    co_return co_await LocalBrewScanner::outdatedCasks(*brew, cancel);
}

QCoro::Task<LocalBrewScanner::InstalledCasks> installedCasks(std::optional<QString> brew, CancelToken cancel)
{
    if (!brew)
        co_return LocalBrewScanner::InstalledCasks{};
    co_return co_await LocalBrewScanner::installedCasks(*brew, cancel);
}

QCoro::Task<MASCatalog::Lookups> lookUpStoreApps(QStringList bundleIDs, const FeedSession *session,
                                                 MASCatalog::Settings settings, CancelToken cancel)
{
    if (bundleIDs.isEmpty())
        co_return MASCatalog::Lookups{};
    co_return co_await MASCatalog::lookupAll(std::move(bundleIDs), *session, std::move(settings), std::move(cancel));
}

// The per-app checks share one list, so each gets a copy taken after the load.
QCoro::Task<std::shared_ptr<const SourcesList>> loadSources(SourcesList *sources, bool fresh, CancelToken cancel)
{
    co_await sources->load(fresh, std::move(cancel));
    co_return std::make_shared<const SourcesList>(*sources);
}

// The appcasts the checks ask, in the order the checks start: each check, as it starts, names
// the one preconnectAhead places later, whose server can then shake hands while the checks
// in flight wait on their answers.
class Upcoming
{
public:
    explicit Upcoming(std::vector<std::optional<QUrl>> feeds)
        : m_feeds(std::move(feeds))
    {}
    std::optional<QUrl> next()
    {
        const std::size_t ahead = m_started++ + preconnectAhead;
        return ahead < m_feeds.size() ? m_feeds[ahead] : std::nullopt;
    }

private:
    std::vector<std::optional<QUrl>> m_feeds;
    std::size_t m_started = 0;
};

} // namespace

QSet<QString> UpdateChecker::caskLookupNames(const QList<InstalledApp> &apps,
                                             const QHash<QString, PackageReceipts::Receipt> &receipts) const
{
    QSet<QString> names;
    if (!checkHomebrew)
        return names;
    for (const InstalledApp &app : apps) {
        const QString name = app.name.toLower();
        names.insert(app.path.fileName().toLower());
        names.insert(name);
        names.insert(QString(name).replace(u' ', u'-').replace(u'_', u'-'));
        names.insert(app.bundleIdentifier.toLower());
    }
    for (const PackageReceipts::Receipt &receipt : receipts)
        names.insert(receipt.packageID.toLower());
    return names;
}

QCoro::Task<QHash<QString, PackageReceipts::Receipt>> UpdateChecker::findReceipts(QList<InstalledApp> apps,
                                                                                  CancelToken cancel) const
{
    QHash<QString, PackageReceipts::Receipt> receipts;
    if (!checkHomebrew || !services)
        co_return receipts;
    // An app that names its source or its feed needs no package to tell where it came from.
    std::vector<InstalledApp> unknown;
    for (InstalledApp &app : apps) {
        if (app.source == UpdateSource::unknown && !app.feedURL)
            unknown.push_back(std::move(app));
    }
    using Found = std::pair<QString, std::optional<PackageReceipts::Receipt>>;
    // Closures and awaited values are named first (see core/Async.h).
    auto lookUp = [paths = services->paths, cancel](InstalledApp app) -> QCoro::Task<Found> {
        std::optional<PackageReceipts::Receipt> receipt = co_await PackageReceipts::receipt(app.path, paths, cancel);
        co_return Found{app.bundleIdentifier, std::move(receipt)};
    };
    const std::vector<Found> found = co_await boundedMap(std::move(unknown), checkWidth, std::move(lookUp));
    for (const Found &each : found) {
        if (each.second)
            receipts.insert(each.first, *each.second);
    }
    co_return receipts;
}

QCoro::Task<UpdateChecker::FullCheck> UpdateChecker::checkAll(Progress progress, bool freshCatalog,
                                                              CancelToken cancel) const
{
    const CheckerServices &mac = *services;
    if (!progress)
        progress = [](int, int) {};

    const AppScanner::Scanner *scanner = mac.scanner;
    const bool followBetas = followBetaChannels;
    auto scan = [scanner, followBetas] { return scanner->scanAll(followBetas); };
    QList<InstalledApp> apps = co_await runOffMain(std::move(scan));
    const int total = int(apps.size());
    const MacOSVersion macOS = mac.facts->macOSVersion();
    const bool isAppleSilicon = metadataSession->isAppleSilicon();
    progress(0, total);

    QHash<QString, PackageReceipts::Receipt> receipts = co_await findReceipts(apps, cancel);
    QSet<QString> names = caskLookupNames(apps, receipts);

    // The five jobs start before any is awaited, so they overlap.
    const std::optional<QString> brew =
        checkHomebrew ? LocalBrewScanner::brewPath(mac.paths) : std::optional<QString>();
    QStringList storeApps;
    if (checkAppStore) {
        for (const InstalledApp &app : std::as_const(apps)) {
            if (app.source == UpdateSource::macAppStore)
                storeApps.append(app.bundleIdentifier);
        }
    }
    auto catalogJob =
        loadCatalog(checkHomebrew, mac.caskIndex, std::move(names), freshCatalog, macOS, isAppleSilicon, cancel);
    auto outdatedJob = outdatedCasks(brew, cancel);
    auto installedJob = installedCasks(brew, cancel);
    auto storeJob = lookUpStoreApps(std::move(storeApps), metadataSession, appStore, cancel);
    auto sourcesJob = loadSources(mac.sources, freshCatalog, cancel);

    auto context = std::make_shared<CheckContext>();
    context->macOS = macOS;
    context->catalog = co_await catalogJob;
    context->outdatedCasks = co_await outdatedJob;
    context->installedCasks = co_await installedJob;
    context->appStore = co_await storeJob;
    context->receipts = std::move(receipts);
    context->sources = co_await sourcesJob;
    context->brewInstalled = brew.has_value();
    context->cancel = cancel;
    const CheckContextPtr shared = std::move(context);

    // Each lane takes the next app when its check ends, so a finished check starts at most one
    // more and the records arrive in the order the checks finish.
    auto results = std::make_shared<QList<AppRecord>>();
    std::vector<std::optional<QUrl>> appcasts;
    appcasts.reserve(apps.size());
    for (const InstalledApp &app : std::as_const(apps))
        appcasts.push_back(appcastToAsk(app, *shared));
    auto upcoming = std::make_shared<Upcoming>(std::move(appcasts));
    std::vector<InstalledApp> queue(std::make_move_iterator(apps.begin()), std::make_move_iterator(apps.end()));
    auto checkOne = [this, shared, results, upcoming, cancel, total, progress](InstalledApp app) -> QCoro::Task<void> {
        if (cancel.stop_requested())
            co_return;
        // The checks start in the order of the queue, so the one starting now is the next.
        if (const auto feed = upcoming->next())
            metadataSession->client().preconnect(*feed);
        results->append(co_await checkApp(std::move(app), shared));
        progress(int(results->size()), total);
    };
    co_await boundedForEach(std::move(queue), checkWidth, std::move(checkOne));

    // Reading executables and resolving Setapp paths of every app is file work: off the thread
    // of the caller, which may be the one the window draws on.
    auto finish = [checker = *this, shared, records = std::move(*results), isAppleSilicon]() mutable {
        FullCheck check;
        check.records =
            checker.annotateRecords(dropSharedReceiptCasks(std::move(records)), shared->catalog, isAppleSilicon);
        std::stable_sort(check.records.begin(), check.records.end(), recordOrder);
        check.summary = summarize(check.records, Timestamp::fromDateTime(Clock::system().now()));
        return check;
    };
    FullCheck check = co_await runOffMain(std::move(finish));
    check.cancelled = cancel.stop_requested();
    co_return check;
}

} // namespace quillmoss
