#include "catalogs/HomebrewCatalog.h"

#include "catalogs/CaskClaims.h"
#include "catalogs/CaskIndex.h"
#include "core/Url.h"
#include "core/VersionComparator.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace quillmoss {

namespace {

constexpr std::array<std::pair<int, const char16_t *>, 7> macOSNames{{
    {11, u"big_sur"},
    {12, u"monterey"},
    {13, u"ventura"},
    {14, u"sonoma"},
    {15, u"sequoia"},
    {26, u"tahoe"},
    {27, u"golden_gate"},
}};

// A cask retired for one of these still installs (after the user overrides the warning), so
// it stays offered besides being listed as retired.
bool keepsCaskLive(const QString &reasonKey)
{
    return reasonKey == u"unsigned" || reasonKey == u"fails_gatekeeper_check";
}

// A token with "@" is a side edition (a beta, an older major) of the plain cask.
bool isSideEdition(const QString &token)
{
    return token.contains(u'@');
}

QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

std::optional<QUrl> urlOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QString> usableVersion(const std::optional<QString> &version)
{
    // Only the exact word: "Latest" is some cask's real version text.
    if (!version || version->isEmpty() || *version == u"latest")
        return std::nullopt;
    return version;
}

// Lists of retirements under one key: the key names a cask only when one token retired it.
QMap<QString, HomebrewRetirement> settledRetirements(const QMap<QString, QList<HomebrewRetirement>> &lists)
{
    QMap<QString, HomebrewRetirement> settled;
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        const QList<HomebrewRetirement> &list = it.value();
        const bool oneToken = std::all_of(list.begin(), list.end(), [&](const HomebrewRetirement &retirement) {
            return retirement.token == list.first().token;
        });
        if (oneToken && !list.isEmpty())
            settled.insert(it.key(), list.first());
    }
    return settled;
}

} // namespace

std::optional<QString> HomebrewCatalog::macOSName(int major)
{
    for (const auto &[version, name] : macOSNames) {
        if (version == major)
            return QString::fromUtf16(name);
    }
    return std::nullopt;
}

QStringList HomebrewCatalog::variationKeys(int major, bool isAppleSilicon)
{
    const std::optional<QString> name = macOSName(major);
    if (!name)
        return {};
    return {isAppleSilicon ? QStringLiteral("arm64_") + *name : *name};
}

std::optional<QString> HomebrewCatalog::bundleIDCandidate(const QString &text)
{
    QString candidate = lastPathComponent(text);
    if (candidate.contains(u'*') || candidate.contains(u' ') || candidate.contains(u'\t'))
        return std::nullopt;
    for (const char16_t *suffix : {u".plist", u".savedState", u".binarycookies"}) {
        const QString s = QString::fromUtf16(suffix);
        if (candidate.endsWith(s))
            candidate.chop(s.size());
    }
    const QStringList parts = candidate.split(u'.');
    if (parts.size() < 3 || std::any_of(parts.begin(), parts.end(), [](const QString &p) { return p.isEmpty(); }))
        return std::nullopt;
    if (!std::all_of(parts.first().begin(), parts.first().end(), [](QChar c) { return c.isLetter(); }))
        return std::nullopt;
    return candidate;
}

std::optional<QString> HomebrewCatalog::minimumMacOS(const std::optional<QMap<QString, QStringList>> &macos)
{
    if (!macos)
        return std::nullopt;
    QStringList list =
        macos->contains(QStringLiteral(">=")) ? macos->value(QStringLiteral(">=")) : macos->value(QStringLiteral("=="));
    if (list.isEmpty())
        return std::nullopt;
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return VersionComparator::frameworkCompare(a, b) == VersionOrder::ascending;
    });
    return list.first();
}

std::optional<HomebrewCatalog::Entry> HomebrewCatalog::pickEntry(const QList<Entry> &candidates)
{
    CaskClaims claims;
    for (qsizetype i = 0; i < candidates.size(); ++i)
        claims.add(candidates[i].token.toLower(), isSideEdition(candidates[i].token), i, candidates[i].installable);
    if (const std::optional<qsizetype> owner = claims.owner())
        return candidates[*owner];
    return std::nullopt;
}

HomebrewCatalog HomebrewCatalog::build(QByteArrayView indexBytes, const std::optional<QSet<QString>> &relevantNames,
                                       MacOSVersion macOS, bool isAppleSilicon, const ParseLimit &limit)
{
    const std::optional<CaskIndex> index = CaskIndex::decode(indexBytes, relevantNames, limit);
    if (!index)
        return {};
    return build(*index, relevantNames, macOS, isAppleSilicon, limit);
}

HomebrewCatalog HomebrewCatalog::build(const QByteArray &indexBytes, const std::optional<QSet<QString>> &relevantNames,
                                       MacOSVersion macOS, bool isAppleSilicon, const ParseLimit &limit)
{
    const std::optional<CaskIndex> index = CaskIndex::decode(indexBytes, relevantNames, limit);
    if (!index)
        return {};
    return build(*index, relevantNames, macOS, isAppleSilicon, limit);
}

HomebrewCatalog HomebrewCatalog::build(const CaskIndex &index, const std::optional<QSet<QString>> &relevantNames,
                                       MacOSVersion macOS, bool isAppleSilicon, const ParseLimit &limit)
{
    HomebrewCatalog catalog;
    // Each entry is kept once, where the catalogue keeps it by token; the claims point at it.
    // A token listed again (no real index does) keeps its earlier entry in place until the
    // claims are settled, and its later one aside.
    std::map<QString, Entry> tokens;
    std::deque<Entry> later;
    std::vector<std::pair<Entry *, const Entry *>> replacements;
    std::vector<const Entry *> claimed;
    claimed.reserve(index.casks.size());
    QHash<QString, CaskClaims> fileClaims;
    QHash<QString, CaskClaims> idClaims;
    QMap<QString, QList<HomebrewRetirement>> retiredByID;
    QMap<QString, QList<HomebrewRetirement>> retiredByFile;
    const QStringList variationKeyList = variationKeys(macOS.major, isAppleSilicon);
    static const std::vector<CaskIndex::Artifact> noArtifacts;

    std::size_t step = 0;
    for (const CaskIndex::Cask &cask : index.casks) {
        if (limit.reachedAt(step++))
            return {};
        const QString tokenKey = cask.token.toLower();
        const std::vector<CaskIndex::Artifact> &artifacts = cask.artifacts ? *cask.artifacts : noArtifacts;
        QStringList apps;
        QSet<QString> ids;
        for (const CaskIndex::Artifact &artifact : artifacts) {
            apps += artifact.app;
            for (const QString &owned : artifact.ownedStrings) {
                if (std::optional<QString> id = bundleIDCandidate(owned))
                    ids.insert(*id);
            }
        }

        if (relevantNames) {
            const bool relevant = relevantNames->contains(tokenKey)
                                  || std::any_of(apps.cbegin(), apps.cend(),
                                                 [&](const QString &a) { return relevantNames->contains(a.toLower()); })
                                  || std::any_of(ids.cbegin(), ids.cend(), [&](const QString &i) {
                                         return relevantNames->contains(i.toLower());
                                     });
            if (!relevant)
                continue;
        }

        bool installable = true;
        if (cask.disabled.value_or(false) || cask.deprecated.value_or(false)) {
            const std::optional<QString> reason = cask.disableReason ? cask.disableReason : cask.deprecationReason;
            if (!reason)
                continue;
            const HomebrewRetirement retirement{cask.token, reason->toLower()};
            for (const QString &id : std::as_const(ids))
                retiredByID[id.toLower()].append(retirement);
            for (const QString &app : std::as_const(apps))
                retiredByFile[app.toLower()].append(retirement);
            if (!keepsCaskLive(retirement.reason))
                continue;
            installable = !cask.disabled.value_or(false);
        }

        const std::optional<QString> caskVersion = usableVersion(cask.version);
        if (!caskVersion)
            continue;

        Entry entry;
        entry.token = cask.token;
        entry.version = *caskVersion;
        std::optional<QString> url = cask.url;
        std::optional<QString> digest = cask.sha256;
        std::optional<CaskIndex::DependsOn> dependency = cask.dependsOn;
        if (cask.variations) {
            for (const QString &key : variationKeyList) {
                auto found = cask.variations->find(key);
                if (found == cask.variations->end())
                    continue;
                const CaskIndex::Variation &variation = found.value();
                if (std::optional<QString> version = usableVersion(variation.version))
                    entry.version = *version;
                if (variation.url)
                    url = variation.url;
                if (variation.sha256)
                    digest = variation.sha256;
                if (variation.dependsOn)
                    dependency = variation.dependsOn;
                break;
            }
        }
        entry.downloadURL = urlOf(url);
        // Brew would fetch whatever the cask names, a local file included: a cask whose address
        // is not a plain https download is shown, never installed.
        if (url && !(entry.downloadURL && isDownloadURL(*entry.downloadURL))) {
            entry.downloadURL.reset();
            installable = false;
        }
        entry.autoUpdates = cask.autoUpdates.value_or(false);
        entry.names = cask.name.value_or(QStringList{});
        entry.homepage = urlOf(cask.homepage);
        entry.bundleIDs = ids;
        entry.minimumMacOS = minimumMacOS(dependency ? dependency->macos : std::nullopt);
        if (digest && digest->size() == 64)
            entry.sha256 = digest->toLower();
        entry.installable = installable;
        bool anyPlaces = false;
        bool anyInstaller = false;
        QList<bool> scripts;
        for (const CaskIndex::Artifact &artifact : artifacts) {
            anyPlaces = anyPlaces || artifact.placesApp;
            anyInstaller = anyInstaller || artifact.isInstaller;
            scripts += artifact.scripts;
            entry.appFiles += artifact.installedNames;
            entry.uninstallAppPaths += artifact.uninstallAppPaths;
        }
        entry.placesApp = anyPlaces || !anyInstaller;
        entry.installerScript = caskInstallerFromSudoFlags(scripts);

        const qsizetype entryIndex = qsizetype(claimed.size());
        const bool sideEdition = isSideEdition(entry.token);
        for (const QString &app : std::as_const(apps))
            fileClaims[app.toLower()].add(tokenKey, sideEdition, entryIndex, entry.installable);
        for (const QString &id : std::as_const(ids))
            idClaims[id.toLower()].add(tokenKey, sideEdition, entryIndex, entry.installable);
        // The index lists its casks by token, which makes each insertion a step at the end.
        const std::size_t known = tokens.size();
        const auto kept = tokens.try_emplace(tokens.end(), tokenKey, std::move(entry));
        if (tokens.size() > known) {
            claimed.push_back(&kept->second);
        } else {
            later.push_back(std::move(entry));
            replacements.emplace_back(&kept->second, &later.back());
            claimed.push_back(&later.back());
        }
    }

    for (auto it = fileClaims.cbegin(); it != fileClaims.cend(); ++it) {
        if (const std::optional<qsizetype> owner = it.value().owner()) {
            catalog.byAppFile.insert(it.key(), *claimed[std::size_t(*owner)]);
            continue;
        }
        catalog.ambiguousAppFiles.insert(it.key());
        if (it.value().anyInstallable())
            catalog.liveAmbiguousAppFiles.insert(it.key());
    }
    for (auto it = idClaims.cbegin(); it != idClaims.cend(); ++it) {
        if (const std::optional<qsizetype> owner = it.value().owner())
            catalog.byBundleID.insert(it.key(), *claimed[std::size_t(*owner)]);
    }
    // In cask order, so a token listed twice keeps its later cask.
    for (const auto &[kept, replacement] : replacements)
        *kept = *replacement;
    catalog.byToken = QMap<QString, Entry>(std::move(tokens));
    catalog.retiredByBundleID = settledRetirements(retiredByID);
    catalog.retiredByAppFile = settledRetirements(retiredByFile);
    catalog.isReadable = true;
    return catalog;
}

} // namespace quillmoss
