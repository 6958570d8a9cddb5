#include "core/Url.h"

#include <QString>

#include <algorithm>

namespace quillmoss {

std::optional<QUrl> parseUrl(QStringView text)
{
    // QUrl trims or percent-encodes some of these even in strict mode; a URL from outside
    // that needs such repair is not the URL its author meant.
    const bool hasBlankOrControl = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    if (text.isEmpty() || hasBlankOrControl)
        return std::nullopt;
    QUrl url(text.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> parseHttpsUrl(QStringView text)
{
    std::optional<QUrl> url = parseUrl(text);
    if (!url || url->scheme() != QLatin1String("https") || url->host().isEmpty())
        return std::nullopt;
    return url;
}

bool isDownloadURL(const QUrl &url, DownloadSchemes schemes)
{
    const QString scheme = url.scheme();
    const bool https = scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const bool http = scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    if (!url.isValid() || !(https || (http && schemes == DownloadSchemes::httpOrHttps)))
        return false;
    return !url.host().isEmpty() && url.userName().isEmpty() && url.password().isEmpty();
}

} // namespace quillmoss
