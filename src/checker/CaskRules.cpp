// How an installed app is tied to a Homebrew cask, and how cask versions are weighed against
// the app's own. Pure functions of their inputs.
#include "checker/UpdateChecker.h"

#include "core/VersionComparator.h"
#include "feeds/GitHubCatalog.h"
#include "platform/SigningFacts.h"

#include <QStringList>

namespace quillmoss {

namespace {

// Versions a developer leaves in a template: an app showing one of these proves nothing by
// its version, so only its name can tie it to a cask.
const QStringList placeholderVersions{QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.0.1"),
                                      QStringLiteral("1.0"), QStringLiteral("1.0.0")};

// The cask's vendor is the app's vendor; a signing team is asked for only when the bundle
// identifier's vendor word is the sole evidence.
bool sameVendorAs(const HomebrewCatalog::Entry &entry, const InstalledApp &app)
{
    const QUrl path = app.path;
    return entry.sameVendor(app.bundleIdentifier, [path] { return SigningFacts::teamIdentifier(path).has_value(); });
}

bool isNewerByCompare(const QString &a, const QString &b)
{
    return VersionComparator::compare(a, std::nullopt, b, std::nullopt) == VersionOrder::descending;
}

bool normalizesToText(const QString &version)
{
    return !VersionComparator::normalized(version).isEmpty();
}

// The catalogue says whether the cask updates itself; without an entry, the local cask does.
bool autoUpdates(const LocalBrewScanner::InstalledCask &cask, const HomebrewCatalog &catalog)
{
    if (const auto entry = catalog.entryForToken(cask.token))
        return entry->autoUpdates;
    return cask.autoUpdates.value_or(false);
}

} // namespace

std::optional<LocalBrewScanner::InstalledCask>
UpdateChecker::matchInstalledCask(const InstalledApp &app, const LocalBrewScanner::InstalledCasks &installed,
                                  const HomebrewCatalog &catalog) const
{
    if (!checkHomebrew)
        return std::nullopt;
    std::optional<LocalBrewScanner::InstalledCask> cask =
        LocalBrewScanner::matchingCask(app, installed.entries, installed.commandSucceeded);
    if (!cask)
        return std::nullopt;
    const std::optional<HomebrewCatalog::Entry> entry = catalog.entryForToken(cask->token);
    if (entry && !sameVendorAs(*entry, app))
        return std::nullopt;
    if (cask->installsApp(app))
        return cask;
    // Matched by name or token only: a cask that lists its apps' identifiers must list this one.
    if (entry && !entry->bundleIDs.isEmpty()) {
        const QString id = app.bundleIdentifier.toLower();
        bool listed = false;
        for (const QString &known : entry->bundleIDs)
            listed = listed || known.toLower() == id;
        if (!listed)
            return std::nullopt;
    }
    return cask;
}

bool UpdateChecker::caskTestPasses(const LocalBrewScanner::InstalledCask &cask, const InstalledApp &app,
                                   const HomebrewCatalog &catalog)
{
    const std::optional<HomebrewCatalog::Entry> entry = catalog.entryForToken(cask.token);
    return !entry || sameVendorAs(*entry, app);
}

std::optional<HomebrewCatalog::Entry> UpdateChecker::caskEntry(const InstalledApp &app, const HomebrewCatalog &catalog,
                                                               const CaskMismatches &mismatches)
{
    std::optional<HomebrewCatalog::Entry> entry = catalog.entryForApp(app.name, app.path, app.bundleIdentifier);
    if (!entry)
        return std::nullopt;
    // Only the version that proved wrong is refused: a later cask release may be this app again.
    if (mismatches.contains(app.bundleIdentifier, entry->token, entry->version))
        return std::nullopt;
    return entry;
}

bool UpdateChecker::caskMatchPlausible(const InstalledApp &app, const HomebrewCatalog::Entry &entry)
{
    if (!placeholderVersions.contains(app.shortVersion))
        return true;
    const QString name = app.name.toLower();
    for (const QString &caskName : entry.names) {
        if (caskName.toLower() == name)
            return true;
    }
    return false;
}

bool UpdateChecker::caskVersionMismatch(const std::optional<LocalBrewScanner::InstalledCask> &cask,
                                        const InstalledApp &app, const HomebrewCatalog &catalog) const
{
    if (!followBetaChannels || !cask)
        return false;
    if (!GitHubCatalog::isPrereleaseName(app.shortVersion))
        return false;
    if (!autoUpdates(*cask, catalog))
        return false;
    QStringList versions;
    if (const auto entry = catalog.entryForToken(cask->token))
        versions.append(entry->version);
    if (!cask->currentVersion.isEmpty())
        versions.append(cask->currentVersion);
    // A pre-release the cask has caught up with is the cask's to judge; one ahead of every
    // version the cask knows is not.
    for (const QString &version : versions) {
        if (!normalizesToText(version) || !normalizesToText(app.shortVersion))
            continue;
        if (isNewerByCompare(version, app.shortVersion))
            return false;
    }
    return true;
}

bool UpdateChecker::caskUpdatesItself(const InstalledApp &app,
                                      const std::optional<LocalBrewScanner::InstalledCask> &cask,
                                      const HomebrewCatalog &catalog)
{
    if (!app.feedURL || !cask)
        return false;
    return autoUpdates(*cask, catalog);
}

std::optional<QString> UpdateChecker::reconcileCaskVersion(const std::optional<HomebrewCatalog::Entry> &entry,
                                                           const std::optional<QString> &foundVersion)
{
    if (!entry)
        return foundVersion;
    if (!foundVersion)
        return entry->version;
    if (normalizesToText(entry->version) && normalizesToText(*foundVersion)
        && isNewerByCompare(entry->version, *foundVersion))
        return entry->version;
    const QString found = VersionComparator::normalized(*foundVersion);
    if (VersionComparator::isNewer(entry->version, found, VersionComparator::commaBuild(*foundVersion)))
        return entry->version;
    return foundVersion;
}

std::optional<QString> UpdateChecker::setappCaskVersion(const InstalledApp &app, const HomebrewCatalog &catalog)
{
    const QString marker = QStringLiteral("-setapp");
    const qsizetype at = app.bundleIdentifier.lastIndexOf(marker, -1, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const QString baseID = QString(app.bundleIdentifier).remove(at, marker.size());
    if (baseID.isEmpty())
        return std::nullopt;
    const std::optional<HomebrewCatalog::Entry> entry = catalog.entryForBundleID(baseID);
    if (!entry || !normalizesToText(entry->version) || !normalizesToText(app.shortVersion))
        return std::nullopt;
    if (!isNewerByCompare(entry->version, app.shortVersion))
        return std::nullopt;
    return entry->version;
}

QList<QUrl> UpdateChecker::caskPageURLs(const InstalledApp &app, const HomebrewCatalog &catalog)
{
    if (app.source == UpdateSource::homebrew)
        return {};
    const std::optional<HomebrewCatalog::Entry> entry = catalog.entryForBundleID(app.bundleIdentifier);
    if (!entry)
        return {};
    QList<QUrl> pages;
    if (entry->homepage)
        pages.append(*entry->homepage);
    if (entry->downloadURL)
        pages.append(*entry->downloadURL);
    return pages;
}

} // namespace quillmoss
