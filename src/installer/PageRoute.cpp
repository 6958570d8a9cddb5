#include "installer/PageRoute.h"

#include "core/Log.h"
#include "download/DownloadLog.h"
#include "installer/RoutedInstall.h"
#include "platform/UrlOpener.h"

namespace quillmoss {

namespace {

// Pages come from feeds and lookups: only https ones are opened, and the store's own links
// where the store is meant.
QCoro::Task<void> openPage(UrlOpener &urls, QUrl page, bool storeLink)
{
    const QString scheme = page.scheme().toLower();
    if (!page.isValid() || !(scheme == u"https" || (storeLink && scheme == u"macappstore"))) {
        qCWarning(lcInstaller).noquote() << "Not opening" << loggedUrl(page) << ": not an https page";
        co_return;
    }
    if (!co_await urls.open(page))
        qCWarning(lcInstaller).noquote() << "Could not open" << loggedUrl(page);
}

} // namespace

PageRoute::PageRoute(Page page)
    : m_page(page)
{}

QCoro::Task<InstallRoute::Answer> PageRoute::run(RoutedInstall &install)
{
    const AvailableUpdate &update = install.offered();
    switch (m_page) {
    case Page::store:
        co_await openPage(install.routes.urls,
                          update.storeURL.value_or(QUrl(QStringLiteral("macappstore://showUpdatesPage"))), true);
        co_return Answer(std::optional<InstalledApp>());
    case Page::releaseNotes:
        if (update.releaseNotesURL)
            co_await openPage(install.routes.urls, *update.releaseNotesURL, false);
        break;
    }
    co_return failedWith<std::optional<InstalledApp>>(InstallError(InstallError::Case::notActionable));
}

} // namespace quillmoss
