// The queries on a built catalogue: which cask owns an installed app, what it offers and
// whether this Mac can run it.
#include "catalogs/HomebrewCatalog.h"

#include "core/VersionComparator.h"
#include "platform/SigningFacts.h"
#include "records/AppNameComparison.h"

#include <QDir>

#include <algorithm>

namespace quillmoss {

namespace {

const QStringList bundleExtensions{QStringLiteral("app"),     QStringLiteral("bundle"), QStringLiteral("framework"),
                                   QStringLiteral("plugin"),  QStringLiteral("appex"),  QStringLiteral("xpc"),
                                   QStringLiteral("prefpane")};
const QStringList neverVendorWords{QStringLiteral("app"),      QStringLiteral("apps"),    QStringLiteral("github"),
                                   QStringLiteral("electron"), QStringLiteral("example"), QStringLiteral("mac"),
                                   QStringLiteral("macos"),    QStringLiteral("www")};
const QStringList hostStopWords{
    QStringLiteral("www"),       QStringLiteral("github"), QStringLiteral("githubusercontent"),
    QStringLiteral("objects"),   QStringLiteral("raw"),    QStringLiteral("download"),
    QStringLiteral("downloads"), QStringLiteral("cdn"),    QStringLiteral("dl")};

QStringList identifierParts(const QString &bundleID)
{
    return bundleID.toLower().split(u'.', Qt::SkipEmptyParts);
}

QString fileKeyOf(const QUrl &url)
{
    return url.fileName().toLower();
}

QString standardPath(const QString &path)
{
    return QDir::cleanPath(path);
}

} // namespace

QString HomebrewCatalog::tokenGuess(const QString &name)
{
    QString guess = name.toLower();
    for (QChar &c : guess) {
        if (c == u' ' || c == u'\t' || c == u'_')
            c = u'-';
    }
    return guess;
}

QString HomebrewCatalog::bundleIDPrefix(const QString &bundleID)
{
    return identifierParts(bundleID).mid(0, 2).join(u'.');
}

std::optional<QString> HomebrewCatalog::vendorWord(const QString &bundleID)
{
    const QStringList parts = identifierParts(bundleID);
    if (parts.size() <= 2 || parts[1].size() <= 1 || neverVendorWords.contains(parts[1]))
        return std::nullopt;
    return parts[1];
}

QString HomebrewCatalog::lettersOnly(const QString &text)
{
    QString letters;
    for (QChar c : text) {
        if (c.isLetter())
            letters.append(c);
    }
    return letters;
}

QSet<QString> HomebrewCatalog::Entry::vendorNames() const
{
    QSet<QString> names;
    for (const std::optional<QUrl> &url : {homepage, downloadURL}) {
        if (!url || url->host().isEmpty())
            continue;
        const QString host = url->host().toLower();
        const QStringList labels = host.split(u'.', Qt::SkipEmptyParts);
        if (labels.size() >= 2) {
            for (qsizetype i = 0; i + 1 < labels.size(); ++i)
                names.insert(labels[i]);
        }
        // On GitHub the vendor is the repository owner, not the host.
        if (host == u"github.com" || host.endsWith(u".github.com") || host.endsWith(u"raw.githubusercontent.com")) {
            const QStringList path = url->path().split(u'/', Qt::SkipEmptyParts);
            if (!path.isEmpty())
                names.insert(path.first().toLower());
        }
    }
    for (const QString &stopWord : hostStopWords)
        names.remove(stopWord);
    return names;
}

bool HomebrewCatalog::Entry::sameVendor(const std::optional<QString> &bundleID,
                                        const std::function<bool()> &isSigned) const
{
    if (!bundleID || bundleIDs.isEmpty())
        return true;
    const QString prefix = bundleIDPrefix(*bundleID);
    for (const QString &known : bundleIDs) {
        if (bundleIDPrefix(known) == prefix)
            return true;
    }
    // A vendor word alone is weak evidence: anyone can name a bundle after a vendor, but an
    // unsigned copy is not what the vendor ships.
    const std::optional<QString> vendor = vendorWord(*bundleID);
    if (vendor && vendorNames().contains(*vendor))
        return isSigned && isSigned();
    return false;
}

bool HomebrewCatalog::Entry::matchesAppName(const QString &appFileName,
                                            const std::optional<QString> &installedShort) const
{
    if (appFiles.isEmpty())
        return true;
    for (const QString &appFile : appFiles) {
        if (appFile.compare(appFileName, Qt::CaseInsensitive) == 0)
            return true;
        if (lettersOnly(appFile.toLower()) == lettersOnly(appFileName.toLower())
            && appNamesAgree(appFileName, appFile, installedShort, version))
            return true;
    }
    return false;
}

bool HomebrewCatalog::Entry::fitsLocation(const QUrl &app) const
{
    const QString path = standardPath(app.toLocalFile());
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        const QString &component = components[i];
        const qsizetype dot = component.lastIndexOf(u'.');
        if (dot > 0 && bundleExtensions.contains(component.mid(dot + 1).toLower()))
            return false;
    }
    if (uninstallAppPaths.isEmpty())
        return true;
    for (const QString &listed : uninstallAppPaths) {
        QString expanded = listed;
        if (expanded.startsWith(u'~'))
            expanded = QDir::homePath() + expanded.mid(1);
        if (standardPath(expanded).compare(path, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<BlockedUpdate> HomebrewCatalog::Entry::blockedByMacOS(int major, int minor, int patch) const
{
    if (!minimumMacOS)
        return std::nullopt;
    const QString current = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
    if (VersionComparator::frameworkCompare(*minimumMacOS, current) != VersionOrder::descending)
        return std::nullopt;
    return BlockedUpdate{version, VersionComparator::commaBuild(version), BlockedUpdate::MacOS{*minimumMacOS}};
}

std::optional<HomebrewCatalog::Entry::ScriptMode>
HomebrewCatalog::Entry::scriptMode(std::optional<bool> registered) const
{
    if (!installerScript || !registered || !installable)
        return std::nullopt;
    return ScriptMode{!*registered, *installerScript == CaskInstaller::scriptAsAdmin};
}

std::optional<AvailableUpdate> HomebrewCatalog::Entry::update(const QString &candidate, const QString &installedShort,
                                                              const std::optional<QString> &installedBuild,
                                                              std::optional<bool> registered) const
{
    if (placesApp)
        return std::nullopt;
    if (!VersionComparator::isComparable(candidate, installedShort, installedBuild)
        || !VersionComparator::isNewer(candidate, installedShort, installedBuild))
        return std::nullopt;
    const std::optional<ScriptMode> mode = scriptMode(registered);
    if (!mode)
        return AvailableUpdate::homebrew(candidate, homepage ? homepage : downloadURL);
    AvailableUpdate offer;
    offer.shortVersion = candidate;
    offer.buildVersion = VersionComparator::commaBuild(candidate);
    offer.downloadURL = downloadURL;
    offer.isSecurityFix = false;
    offer.via = UpdateSource::homebrew;
    offer.homebrewToken = token;
    offer.caskInstaller = mode->asAdministrator ? CaskInstaller::scriptAsAdmin : CaskInstaller::script;
    if (mode->takesOver)
        offer.takesOverCopy = true;
    return offer;
}

std::optional<HomebrewCatalog::Entry> HomebrewCatalog::entryForToken(const QString &token) const
{
    auto found = byToken.constFind(token.toLower());
    return found == byToken.cend() ? std::nullopt : std::optional<Entry>(*found);
}

std::optional<HomebrewCatalog::Entry> HomebrewCatalog::entryForBundleID(const QString &bundleID) const
{
    auto found = byBundleID.constFind(bundleID.toLower());
    return found == byBundleID.cend() ? std::nullopt : std::optional<Entry>(*found);
}

std::optional<HomebrewCatalog::Entry> HomebrewCatalog::entryForApp(const QString &name, const QUrl &appURL,
                                                                   const std::optional<QString> &bundleID,
                                                                   const std::function<bool()> &isSigned) const
{
    const QString fileKey = fileKeyOf(appURL);
    if (ambiguousAppFiles.contains(fileKey)) {
        if (!bundleID)
            return std::nullopt;
        if (std::optional<Entry> entry = entryForBundleID(*bundleID))
            return entry;
        std::optional<Entry> candidate = entryForToken(tokenGuess(name));
        if (candidate && std::any_of(candidate->bundleIDs.begin(), candidate->bundleIDs.end(), [&](const QString &id) {
                return id.compare(*bundleID, Qt::CaseInsensitive) == 0;
            }))
            return candidate;
        return std::nullopt;
    }
    std::optional<Entry> candidate;
    if (auto found = byAppFile.constFind(fileKey); found != byAppFile.cend())
        candidate = *found;
    else
        candidate = entryForToken(tokenGuess(name));
    if (!candidate)
        return std::nullopt;
    const std::function<bool()> signedTest =
        isSigned ? isSigned : [&appURL] { return SigningFacts::teamIdentifier(appURL).has_value(); };
    if (!candidate->sameVendor(bundleID, signedTest))
        return std::nullopt;
    return candidate;
}

std::optional<HomebrewCatalog::Entry> HomebrewCatalog::entryForInstalledApp(const QString &bundleID,
                                                                            const QUrl &appURL) const
{
    std::optional<Entry> entry = entryForBundleID(bundleID);
    if (!entry || entry->placesApp || !entry->fitsLocation(appURL))
        return std::nullopt;
    return entry;
}

std::optional<HomebrewRetirement> HomebrewCatalog::retirement(const QString &bundleID, const QUrl &appURL) const
{
    const QString idKey = bundleID.toLower();
    const QString fileKey = fileKeyOf(appURL);
    if (byBundleID.contains(idKey) || byAppFile.contains(fileKey) || liveAmbiguousAppFiles.contains(fileKey))
        return std::nullopt;
    if (auto found = retiredByBundleID.constFind(idKey); found != retiredByBundleID.cend())
        return *found;
    if (auto found = retiredByAppFile.constFind(fileKey); found != retiredByAppFile.cend())
        return *found;
    return std::nullopt;
}

} // namespace quillmoss
