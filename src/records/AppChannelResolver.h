#pragma once

#include "platform/Platform.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

// An app that embeds the appcast framework may let its user pick another feed or an update
// channel at run time; the framework keeps those choices in the app's own preferences. When the
// user follows beta channels, those choices win over what the bundle declares.
namespace AppChannelResolver {

struct ChannelConfig {
    // Absent for the default channel.
    std::optional<QString> channel;
    std::optional<QUrl> feedURL;

    bool operator==(const ChannelConfig &) const = default;
};

// Following off: no channel and the declared feed, and no preference is read. Following on:
// "SUFeedURL" from the app's domain (a text that forms a URL once trimmed) replaces the
// declared feed, and "SUChannel" (a text not blank once trimmed) is the channel. Values of any
// other kind are ignored; a domain that cannot be read leaves the declared values.
ChannelConfig resolve(const QString &bundleIdentifier, const std::optional<QUrl> &declaredFeedURL,
                      bool followBetaChannels, const DomainOpener &openDomain);

} // namespace AppChannelResolver

} // namespace quillmoss
