#include "checker/UpdateChecker.h"

#include "checker/PlainRecord.h"
#include "core/VersionComparator.h"
#include "feeds/FeedSession.h"
#include "feeds/GitHubCatalog.h"
#include "feeds/TauriFeed.h"

#include <utility>
#include <variant>

namespace quillmoss {

std::optional<AvailableUpdate> UpdateChecker::tauriCandidate(const InstalledApp &app, const TauriFeed::Release &release,
                                                             const TauriFeed::Configuration &configuration) const
{
    // Someone already running a pre-release who follows beta channels is offered the next one.
    const bool takesPrereleases =
        includeBetas || (followBetaChannels && GitHubCatalog::isPrereleaseName(app.shortVersion));
    if (release.prerelease && !takesPrereleases)
        return std::nullopt;
    if (!VersionComparator::isNewerVersion(release.version, std::nullopt, app.shortVersion, std::nullopt))
        return std::nullopt;

    AvailableUpdate candidate;
    candidate.shortVersion = release.version;
    candidate.downloadURL = release.downloadURL;
    candidate.publishedAt = release.publishedAt;
    candidate.via = UpdateSource::tauriFeed;
    // Carried for the installer, which checks the download against them; nothing is checked here.
    candidate.tauriPublicKey = configuration.publicKey;
    candidate.tauriSignature = release.signature;
    candidate.tauriRequireSignedVersion = configuration.requireSignedVersion;
    candidate.prerelease = release.prerelease;
    return candidate;
}

QCoro::Task<AppRecord> UpdateChecker::tauriStep(InstalledApp app, TauriFeed::Configuration configuration,
                                                CancelToken cancel) const
{
    app.source = UpdateSource::tauriFeed;
    const TauriFeed::Answer answer =
        co_await TauriFeed::fetch(configuration, app.shortVersion, metadataSession->isAppleSilicon(),
                                  metadataSession->client(), GitHubCatalog::isPrereleaseName, cancel);
    if (std::holds_alternative<TauriFeed::Unavailable>(answer))
        co_return plainRecord(std::move(app), true);
    const auto *release = std::get_if<TauriFeed::Release>(&answer);
    if (!release)
        co_return plainRecord(std::move(app)); // the endpoint says nothing is newer
    std::optional<AvailableUpdate> candidate = tauriCandidate(app, *release, configuration);
    if (!candidate)
        co_return plainRecord(std::move(app));
    co_return co_await finishCandidate(std::move(app), std::move(*candidate));
}

} // namespace quillmoss
