#include "platform/UrlOpener.h"

namespace quillmoss {

QCoro::Task<bool> UrlOpener::openFirst(QList<QUrl> links)
{
    for (const QUrl &link : links) {
        if (co_await open(link))
            co_return true;
    }
    co_return false;
}

UrlOpener::MacPlace UrlOpener::macPlace(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"x-apple.systempreferences")
        return MacPlace::systemSettings;
    if (scheme == u"macappstore")
        return MacPlace::appStore;
    return MacPlace::none;
}

} // namespace quillmoss
