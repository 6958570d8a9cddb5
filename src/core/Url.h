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

} // namespace quillmoss
