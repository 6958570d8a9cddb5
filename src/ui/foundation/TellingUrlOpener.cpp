/*
 * Wraps another opener and reports the links it did not open. Both coroutines wait for the inner
 * opener and return its answer unchanged; when that is false, they share one step that logs the
 * link where needed and hands a message to the callback. Addresses are stripped of their private
 * parts before they reach the log or the message.
 */
#include "ui/foundation/TellingUrlOpener.h"

#include "ui/foundation/UiLog.h"

#include <QCoreApplication>

#include <utility>

namespace quillmoss {

namespace {

// Without user, password, query or fragment, as addresses are logged and shown.
QString printable(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

bool isWebLink(const QUrl &url)
{
    return url.scheme() == u"https" || url.scheme() == u"http";
}

} // namespace

TellingUrlOpener::TellingUrlOpener(std::unique_ptr<UrlOpener> inner, Tell tell)
    : m_inner(std::move(inner))
    , m_tell(std::move(tell))
{}

QCoro::Task<bool> TellingUrlOpener::open(QUrl url)
{
    // Kept because the url is moved into the inner call but is needed again after it.
    const QUrl asked = url;
    const bool opened = co_await m_inner->open(std::move(url));
    if (!opened)
        tellNotOpened(asked);
    co_return opened;
}

QCoro::Task<bool> TellingUrlOpener::openFirst(QList<QUrl> links)
{
    // The first link stands for the whole list in the message. An empty list yields an empty QUrl
    // here, and then nothing is told.
    const QUrl first = links.value(0);
    const bool opened = co_await m_inner->openFirst(std::move(links));
    if (!opened && !first.isEmpty())
        tellNotOpened(first);
    co_return opened;
}

QString TellingUrlOpener::notOpenedText(const QUrl &url)
{
    // Asked before the web test, so a link that counts as a Mac place gets that message even if it
    // is a web address.
    switch (macPlace(url)) {
    case MacPlace::systemSettings:
        return QCoreApplication::translate("Quillmoss", "This computer has no System Settings to open.");
    case MacPlace::appStore:
        return QCoreApplication::translate("Quillmoss", "This computer has no App Store to open.");
    case MacPlace::none:
        break;
    }
    if (isWebLink(url))
        return QCoreApplication::translate("Quillmoss", "No browser opened %1.").arg(printable(url));
    return QCoreApplication::translate("Quillmoss", "Nothing on this computer opens %1.").arg(printable(url));
}

void TellingUrlOpener::tellNotOpened(const QUrl &url)
{
    // The desktop's opener already logs why a web page did not open; what it refuses without
    // asking anything is logged here.
    if (!isWebLink(url))
        qCInfo(lcUi).noquote() << "Not opened, no counterpart on this system:" << printable(url);
    // Calling an empty std::function would throw.
    if (m_tell)
        m_tell(notOpenedText(url));
}

} // namespace quillmoss
