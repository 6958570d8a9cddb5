#pragma once

#include "catalogs/HomebrewCatalog.h"
#include "catalogs/LocalBrewScanner.h"
#include "catalogs/MASCatalog.h"
#include "checker/CheckContext.h"
#include "core/CancelToken.h"
#include "core/Timestamp.h"
#include "feeds/FeedSession.h"
#include "feeds/GitHubCatalog.h"
#include "feeds/TauriFeed.h"
#include "records/AppRecord.h"
#include "records/AvailableUpdate.h"
#include "records/CaskMismatches.h"
#include "records/InstalledApp.h"
#include "records/ScanSummary.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmoss {

struct CheckerServices;

// The update check of one scan: a plain value built from the scan's settings. It turns the
// installed apps into one record each. A per-app check never fails: every trouble ends in a
// record that says so, or lets the next source try.
//
// Operations that await run on the thread of their caller; the checker and the context must
// outlive every task started from them.
struct UpdateChecker {
    bool checkHomebrew = true;
    bool checkAppStore = true;
    bool followBetaChannels = false;
    bool includeBetas = false;
    // The session of every metadata request. Never null while a check runs.
    const FeedSession *metadataSession = nullptr;
    CaskMismatches caskMismatches;
    // Where the public services live; tests point them at the loopback server.
    QUrl gitHubOrigin = GitHubCatalog::defaultOrigin();
    MASCatalog::Settings appStore = MASCatalog::defaultSettings();
    // What the full check needs to read the Mac and load the catalogues. Not used by the
    // per-app check; null only in tests of single steps.
    const CheckerServices *services = nullptr;

    // ---- the full check
    struct FullCheck {
        QList<AppRecord> records;
        ScanSummary summary;
        // The task was cancelled while it ran: the records are incomplete and must not replace
        // real results.
        bool cancelled = false;
    };
    using Progress = std::function<void(int done, int total)>;

    // Needs `services` and `metadataSession`. Progress is called on the caller's thread, once
    // before the checks and once per finished app. Once `cancel` fires no further app is
    // checked; the checks already running are awaited and the result says it was cancelled.
    QCoro::Task<FullCheck> checkAll(Progress progress, bool freshCatalog, CancelToken cancel = {}) const;
    QSet<QString> caskLookupNames(const QList<InstalledApp> &apps,
                                  const QHash<QString, PackageReceipts::Receipt> &receipts) const;
    // The receipts of the apps that name no source and no feed, by bundle identifier; empty
    // without Homebrew.
    QCoro::Task<QHash<QString, PackageReceipts::Receipt>> findReceipts(QList<InstalledApp> apps,
                                                                       CancelToken cancel = {}) const;

    // ---- post-processing and order
    static QList<AppRecord> dropSharedReceiptCasks(QList<AppRecord> records);
    QList<AppRecord> annotateRecords(QList<AppRecord> records, const HomebrewCatalog &catalog,
                                     bool isAppleSilicon) const;
    static bool recordOrder(const AppRecord &a, const AppRecord &b);
    static ScanSummary summarize(const QList<AppRecord> &sortedRecords, Timestamp finishedAt);

    // ---- the per-app check and its steps
    QCoro::Task<AppRecord> checkApp(InstalledApp app, CheckContextPtr context) const;
    // The appcast the per-app check of `app` asks, if it asks one.
    std::optional<QUrl> appcastToAsk(const InstalledApp &app, const CheckContext &context) const;

    // Always settles. Steps take the full check's cancellation (CheckContext::cancel).
    QCoro::Task<AppRecord> appStoreStep(InstalledApp app, std::optional<MASCatalog::Entry> entry, bool lookupFailed,
                                        bool isWrappedIOSApp, CancelToken cancel = {}) const;
    // Nothing: the check goes on with the next source.
    QCoro::Task<std::optional<AppRecord>> appcastStep(InstalledApp app, CheckContextPtr context) const;
    static bool isNewerAppcastVersion(const QString &shortVersion, const std::optional<QString> &build,
                                      const InstalledApp &app);

    struct ElectronAnswer; // defined in checker/ElectronAnswer.h
    QCoro::Task<ElectronAnswer> checkElectronFeed(QUrl feedURL, CancelToken cancel = {}) const;
    QCoro::Task<std::optional<AppRecord>> electronStep(InstalledApp app, QUrl feedURL, CancelToken cancel = {}) const;

    // Always settles.
    QCoro::Task<AppRecord> tauriStep(InstalledApp app, TauriFeed::Configuration configuration,
                                     CancelToken cancel = {}) const;
    // What an endpoint's release offers `app` before the candidate is finished, or nothing when
    // the app does not take it (a pre-release it does not follow, or not newer).
    std::optional<AvailableUpdate> tauriCandidate(const InstalledApp &app, const TauriFeed::Release &release,
                                                  const TauriFeed::Configuration &configuration) const;

    QCoro::Task<std::optional<AppRecord>> gitHubCatalogStep(InstalledApp app, CheckContextPtr context,
                                                            GitHubCatalog::Repository repository) const;

    // Nothing: no branch of the Homebrew step was taken.
    QCoro::Task<std::optional<AppRecord>> homebrewStep(InstalledApp app, CheckContextPtr context,
                                                       std::optional<LocalBrewScanner::InstalledCask> localCask) const;
    static AvailableUpdate homebrewUpdate(const QString &caskVersion, const std::optional<QUrl> &downloadURL,
                                          const std::optional<QString> &token,
                                          const std::optional<HomebrewCatalog::Entry> &entry,
                                          const std::optional<InstalledApp> &app, bool brewInstalled);
    QCoro::Task<std::optional<AppRecord>> checkGitHubReleases(std::optional<QUrl> releasesURL,
                                                              std::optional<QString> caskVersion, InstalledApp app,
                                                              bool prereleaseOnly, CancelToken cancel = {}) const;

    QCoro::Task<AppRecord> finishCandidate(InstalledApp app, AvailableUpdate candidate) const;

    // ---- cask matching and version rules
    std::optional<LocalBrewScanner::InstalledCask> matchInstalledCask(const InstalledApp &app,
                                                                      const LocalBrewScanner::InstalledCasks &installed,
                                                                      const HomebrewCatalog &catalog) const;
    static bool caskTestPasses(const LocalBrewScanner::InstalledCask &cask, const InstalledApp &app,
                               const HomebrewCatalog &catalog);
    static std::optional<HomebrewCatalog::Entry> caskEntry(const InstalledApp &app, const HomebrewCatalog &catalog,
                                                           const CaskMismatches &mismatches);
    static bool caskMatchPlausible(const InstalledApp &app, const HomebrewCatalog::Entry &entry);
    bool caskVersionMismatch(const std::optional<LocalBrewScanner::InstalledCask> &cask, const InstalledApp &app,
                             const HomebrewCatalog &catalog) const;
    static bool caskUpdatesItself(const InstalledApp &app, const std::optional<LocalBrewScanner::InstalledCask> &cask,
                                  const HomebrewCatalog &catalog);
    static std::optional<QString> reconcileCaskVersion(const std::optional<HomebrewCatalog::Entry> &entry,
                                                       const std::optional<QString> &foundVersion);
    static std::optional<QString> setappCaskVersion(const InstalledApp &app, const HomebrewCatalog &catalog);
    static QList<QUrl> caskPageURLs(const InstalledApp &app, const HomebrewCatalog &catalog);
};

// The download's size from a HEAD request, when the server tells it within `limit`; nothing
// otherwise.
QCoro::Task<std::optional<qint64>> fetchDownloadSize(std::optional<QUrl> url, const FeedSession &session,
                                                     std::chrono::milliseconds limit = std::chrono::seconds(6));

// The allocated size of a bundle or folder, hidden files left out; nothing when it cannot be
// read or is empty.
std::optional<qint64> measureSizeOnDisk(const QUrl &folder);

} // namespace quillmoss
