#include "core/JsonObjectMap.h"
#include "feeds/TauriFeed.h"

#include "core/Regex.h"
#include "platform/MinisignVerifier.h"

#include <QMap>
#include <QRegularExpression>

namespace quillmoss::TauriFeed {

namespace {

struct Asset {
    QUrl url;
    QString signature;
};

// An endpoint's JSON answer; only what picks and describes the release is read.
struct Manifest {
    QString version;
    std::optional<QString> notes;
    std::optional<QString> pubDate;
    std::optional<QUrl> url;
    std::optional<QString> signature;
    std::optional<QMap<QString, Asset>> platforms;
    std::optional<bool> prerelease;
};

Asset decodeAsset(JsonDecoder &in)
{
    Asset a;
    a.url = in.url(u"url");
    a.signature = in.text(u"signature");
    return a;
}

Manifest decodeManifest(JsonDecoder &in)
{
    Manifest m;
    m.version = in.text(u"version");
    m.notes = in.optionalText(u"notes");
    m.pubDate = in.optionalText(u"pub_date");
    m.url = in.optionalUrl(u"url");
    m.signature = in.optionalText(u"signature");
    m.platforms = in.optional(u"platforms", jsonRead::objectMap(jsonRead::record(decodeAsset)));
    m.prerelease = in.optionalBoolean(u"prerelease");
    return m;
}

bool isReleaseVersion(const QString &version)
{
    // Anchored at both ends of the text, so a final line break does not pass as "$" would let it.
    static const QRegularExpression pattern = compileRegex(QRegularExpression::anchoredPattern(
        QStringLiteral("v?[0-9]+\\.[0-9]+\\.[0-9]+(?:-[0-9A-Za-z.-]+)?(?:\\+[0-9A-Za-z.-]+)?")));
    return pattern.match(version).hasMatch();
}

std::optional<Asset> chosenAsset(const Manifest &manifest, bool appleSilicon)
{
    if (manifest.platforms) {
        const QString key = appleSilicon ? QStringLiteral("darwin-aarch64") : QStringLiteral("darwin-x86_64");
        if (const auto found = manifest.platforms->constFind(key); found != manifest.platforms->cend())
            return *found;
        if (const auto found = manifest.platforms->constFind(key + QStringLiteral("-app"));
            found != manifest.platforms->cend())
            return *found;
        return std::nullopt;
    }
    if (!manifest.url || !manifest.signature)
        return std::nullopt;
    return Asset{*manifest.url, *manifest.signature};
}

} // namespace

std::optional<Release> release(const QByteArray &body, bool appleSilicon, bool configurationPrerelease,
                               PrereleaseNameTest isPrereleaseName, const ParseLimit &limit)
{
    // The body is small enough to be read in one go; the limit is looked at on either side.
    if (body.size() > maxBodyBytes || limit.reached())
        return std::nullopt;
    Result<Manifest, DecodeError> manifest = decodeRecord(body, decodeManifest);
    if (!manifest || limit.reached() || !isReleaseVersion(manifest->version))
        return std::nullopt;
    const std::optional<Asset> asset = chosenAsset(*manifest, appleSilicon);
    if (!asset || !isAcceptableURL(asset->url) || !MinisignVerifier::parseSignature(asset->signature))
        return std::nullopt;

    Release r;
    r.version = manifest->version;
    r.downloadURL = asset->url;
    r.signature = asset->signature;
    r.notes = manifest->notes;
    // An unreadable date leaves the release standing without one.
    if (manifest->pubDate)
        r.publishedAt = Timestamp::fromIso8601(*manifest->pubDate);
    r.prerelease =
        configurationPrerelease || manifest->prerelease.value_or(false) || isPrereleaseName(manifest->version);
    return r;
}

} // namespace quillmoss::TauriFeed
