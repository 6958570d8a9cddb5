#include "core/HttpClient.h"

namespace quillmoss {

bool HttpClient::isSupportedScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

} // namespace quillmoss
