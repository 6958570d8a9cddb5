/*
 * Downloads and installs the offered update through the direct installer, then has the installed
 * app verified. A failed install is answered at once, without verification.
 */
#include "installer/DirectDownloadRoute.h"

#include "download/SparkleInstallUpdate.h"
#include "installer/InstallVerification.h"
#include "installer/RoutedInstall.h"

namespace quillmoss {

QCoro::Task<InstallRoute::Answer> DirectDownloadRoute::run(RoutedInstall &install)
{
    const Result<void, SparkleInstall::InstallFailure> fetched = co_await SparkleInstall::install(
        install.routes.direct, install.record.app, install.offered(), install.options.keepPrevious, install.job);
    if (!fetched)
        co_return failedWith<std::optional<InstalledApp>>(updateFailure(fetched.error()));
    co_return installed(co_await InstallVerification::verify(install, InstallVerification::Form::otherRoutes));
}

bool DirectDownloadRoute::isDirectDownload(const QUrl &url)
{
    // Only the lower-cased path is matched, so "App.DMG?id=7" counts as a disk image, while a file
    // named only in the query does not.
    if (url.scheme().toLower() != u"https")
        return false;
    const QString path = url.path().toLower();
    return path.endsWith(u".dmg") || path.endsWith(u".zip");
}

} // namespace quillmoss
