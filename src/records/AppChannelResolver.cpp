#include "records/AppChannelResolver.h"

#include "core/Url.h"
#include "platform/UserDefaults.h"

namespace quillmoss::AppChannelResolver {

ChannelConfig resolve(const QString &bundleIdentifier, const std::optional<QUrl> &declaredFeedURL,
                      bool followBetaChannels, const DomainOpener &openDomain)
{
    ChannelConfig config{.channel = std::nullopt, .feedURL = declaredFeedURL};
    if (!followBetaChannels || !openDomain || bundleIdentifier.isEmpty())
        return config;
    const std::unique_ptr<UserDefaults> domain = openDomain(bundleIdentifier);
    if (!domain)
        return config;

    if (const auto feed = domain->stringValue(QStringLiteral("SUFeedURL"))) {
        if (auto url = parseUrl(feed->trimmed()))
            config.feedURL = std::move(url);
    }
    if (const auto channel = domain->stringValue(QStringLiteral("SUChannel"))) {
        const QString trimmed = channel->trimmed();
        if (!trimmed.isEmpty())
            config.channel = trimmed;
    }
    return config;
}

} // namespace quillmoss::AppChannelResolver
