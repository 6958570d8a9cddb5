#pragma once

#include <QStringView>
#include <QUrl>

#include <optional>

namespace quillmoss {

// The one way text from outside becomes a URL. Strict: the text must be a complete absolute
// URL with a scheme, as written, with nothing to repair: empty texts, texts containing
// whitespace or control characters, relative references ("path/x", "//host/x") and texts
// QUrl's strict mode refuses (stray "%", "{", quotes...) answer nothing.
std::optional<QUrl> parseUrl(QStringView text);

// As parseUrl, and the scheme must be https (in any letter case) and the URL must name a host.
std::optional<QUrl> parseHttpsUrl(QStringView text);

// The schemes a download may use. Plain http only where a signature over the downloaded bytes
// decides whether they can be trusted.
enum class DownloadSchemes { httpsOnly, httpOrHttps };

// Whether a URL read from a feed or a catalogue may be downloaded: an allowed scheme (in any
// letter case), a host, and no user name or password. Credentials would be sent to whoever
// answers, and "https://trusted.example@other.example/" names a host it does not look like.
bool isDownloadURL(const QUrl &url, DownloadSchemes schemes = DownloadSchemes::httpsOnly);

} // namespace quillmoss
