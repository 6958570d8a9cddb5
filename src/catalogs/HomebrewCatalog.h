#pragma once

#include "core/CancelToken.h"
#include "core/ParseLimit.h"
#include "platform/SystemFacts.h"
#include "records/AvailableUpdate.h"
#include "records/BlockedUpdate.h"
#include "records/HomebrewRetirement.h"
#include "records/RecordEnums.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

struct CaskIndex;
class CaskIndexLoader;

// The cask catalogue of one scan: the casks Homebrew can offer on this Mac, indexed by what an
// installed app shows of itself, and the casks Homebrew retired. A value; every query is a
// pure function of it.
struct HomebrewCatalog {
    using MacOSVersion = quillmoss::MacOSVersion;

    // One live cask as this Mac would get it (the macOS variation already applied).
    struct Entry {
        QString token;
        QString version;
        std::optional<QUrl> downloadURL;
        bool autoUpdates = false;
        QStringList names;
        std::optional<QUrl> homepage;
        QSet<QString> bundleIDs; // letter case as written
        std::optional<QString> minimumMacOS;
        std::optional<QString> sha256; // lower-case hex
        bool installable = true;
        // False for installer-only casks: they run the vendor's installer instead of placing
        // the app, so they are matched and offered apart.
        bool placesApp = true;
        std::optional<CaskInstaller> installerScript;
        QStringList appFiles;
        QStringList uninstallAppPaths;

        // Whether its installer script would run, and how.
        struct ScriptMode {
            bool takesOver = false;
            bool asAdministrator = false;
            bool operator==(const ScriptMode &) const = default;
        };

        // Whether the app with this bundle identifier comes from the cask's vendor. `isSigned`
        // is asked at most once, only when the identifier's vendor word is the sole evidence.
        bool sameVendor(const std::optional<QString> &bundleID, const std::function<bool()> &isSigned) const;
        bool matchesAppName(const QString &appFileName, const std::optional<QString> &installedShort) const;
        // Whether an installer-only cask put the app at this place.
        bool fitsLocation(const QUrl &app) const;
        // The release as blocked when this Mac's macOS is below the cask's minimum.
        std::optional<BlockedUpdate> blockedByMacOS(int major, int minor, int patch) const;
        // `registered`: whether the local Homebrew lists the cask as installed, when known.
        std::optional<ScriptMode> scriptMode(std::optional<bool> registered) const;
        // The offer of an installer-only cask for the installed version, when newer.
        std::optional<AvailableUpdate> update(const QString &candidate, const QString &installedShort,
                                              const std::optional<QString> &installedBuild,
                                              std::optional<bool> registered) const;
        // Lower-cased names of the vendor taken from the homepage and download hosts.
        QSet<QString> vendorNames() const;

        bool operator==(const Entry &) const = default;
    };

    QMap<QString, Entry> byAppFile;
    QSet<QString> ambiguousAppFiles;
    QSet<QString> liveAmbiguousAppFiles;
    QMap<QString, Entry> byToken;
    QMap<QString, Entry> byBundleID;
    QMap<QString, HomebrewRetirement> retiredByBundleID;
    QMap<QString, HomebrewRetirement> retiredByAppFile;
    bool isFresh = false;
    bool isReadable = false;

    // The catalogue of an index document for this Mac. `relevantNames` (lower-cased tokens,
    // app file names and bundle identifiers) keeps only the casks that may concern the
    // installed apps; absent keeps every cask. A document that does not decode, or is not read
    // and sorted before `limit` is reached, gives the empty catalogue with isReadable false.
    static HomebrewCatalog build(QByteArrayView indexBytes, const std::optional<QSet<QString>> &relevantNames,
                                 MacOSVersion macOS, bool isAppleSilicon, const ParseLimit &limit = {});
    // Reads the bytes in place when they carry the reader's padding (CaskIndex::reservePadding).
    static HomebrewCatalog build(const QByteArray &indexBytes, const std::optional<QSet<QString>> &relevantNames,
                                 MacOSVersion macOS, bool isAppleSilicon, const ParseLimit &limit = {});
    static HomebrewCatalog build(const CaskIndex &index, const std::optional<QSet<QString>> &relevantNames,
                                 MacOSVersion macOS, bool isAppleSilicon, const ParseLimit &limit = {});
    // The catalogue of this scan from the cached or downloaded index; when no index can be
    // read, the empty catalogue with isFresh and isReadable false, as once `cancel` fires.
    // Never fails.
    static QCoro::Task<HomebrewCatalog> load(const CaskIndexLoader &loader, std::optional<QSet<QString>> relevantNames,
                                             bool force, MacOSVersion macOS, bool isAppleSilicon,
                                             CancelToken cancel = {});

    static std::optional<QString> macOSName(int major);
    static QStringList variationKeys(int major, bool isAppleSilicon);
    // The bundle identifier a path or name of an uninstall or zap stanza stands for.
    static std::optional<QString> bundleIDCandidate(const QString &text);
    // The lowest macOS a "depends_on" map requires: its ">=" list when present, even empty.
    static std::optional<QString> minimumMacOS(const std::optional<QMap<QString, QStringList>> &macos);
    // The one cask that owns a key among its claimants, or none when they cannot be told apart.
    static std::optional<Entry> pickEntry(const QList<Entry> &candidates);

    // Lookups.
    std::optional<Entry> entryForToken(const QString &token) const;
    std::optional<Entry> entryForBundleID(const QString &bundleID) const;
    // The live cask that owns an installed app. `isSigned` tells whether the app has a
    // code-signing team; null asks SigningFacts about `appURL`.
    std::optional<Entry> entryForApp(const QString &name, const QUrl &appURL, const std::optional<QString> &bundleID,
                                     const std::function<bool()> &isSigned = {}) const;
    std::optional<Entry> entryForInstalledApp(const QString &bundleID, const QUrl &appURL) const;
    std::optional<HomebrewRetirement> retirement(const QString &bundleID, const QUrl &appURL) const;

    // Text operations.
    static QString tokenGuess(const QString &name);
    static QString bundleIDPrefix(const QString &bundleID);
    static std::optional<QString> vendorWord(const QString &bundleID);
    static QString lettersOnly(const QString &text);
};

} // namespace quillmoss
