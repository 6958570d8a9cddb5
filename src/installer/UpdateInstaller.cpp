#include "download/UpdateInstaller.h"

#include <QString>

namespace quillmoss {

bool UpdateInstaller::isDirectDownload(const QUrl &url)
{
    if (url.scheme().toLower() != u"https")
        return false;
    const QString path = url.path().toLower();
    return path.endsWith(u".dmg") || path.endsWith(u".zip");
}

} // namespace quillmoss
