#include "installer/InstallVerification.h"
#include "core/Async.h"
#include "core/VersionComparator.h"
#include "download/DownloadLog.h"
#include "installer/RoutedInstall.h"
#include "records/AppScanner.h"
#include "records/VersionReached.h"

#include <QCoreApplication>

namespace quillmoss {

QCoro::Task<Result<InstalledApp, UpdateFailure>> InstallVerification::verify(RoutedInstall &install, Form form,
                                                                             ReinstallPass reinstall)
{
    if (form == Form::homebrewFirstPass && install.job.stage)
        install.job.stage(UpdateStage::installing);
    const AvailableUpdate &update = install.offered();
    const QString bundle = install.appURL().toLocalFile();
    const AppScanner::Scanner *scanner = &install.routes.direct.scanner;
    auto readWork = [scanner, url = install.appURL()] { return scanner->readApp(url, true); };
    std::optional<InstalledApp> current = co_await runOffMain(std::move(readWork));
    const QString name = install.record.app.name;
    if (!current) {
        qCCritical(lcInstaller).noquote()
            << QStringLiteral("Post-install verification failed for %1: no app readable at %2").arg(name, bundle);
        if (form != Form::homebrewFinal)
            co_return failedWith<InstalledApp>(InstallError(InstallError::Case::appMissing));
        const bool untouched = FileStamp::of(bundle) == install.bundleStamp
                               && FileStamp::of(bundle + QStringLiteral("/Contents/Info.plist")) == install.plistStamp;
        co_return failedWith<InstalledApp>(InstallError::verificationFailed(
            QCoreApplication::translate("Quillmoss", "an unreadable bundle"), update.shortVersion, untouched));
    }

    const bool reached = install.expectedApp ? VersionComparator::compare(current->shortVersion, current->buildVersion,
                                                                          install.expectedApp->shortVersion,
                                                                          install.expectedApp->buildVersion)
                                                   != VersionOrder::ascending
                                             : installedVersionReached(update, *current);
    if (reached) {
        qCDebug(lcInstaller) << "Post-install verification passed";
        qCDebug(lcInstaller).noquote() << QStringLiteral("App name: %1").arg(name);
        qCDebug(lcInstaller).noquote() << QStringLiteral("Installed version: %1").arg(current->shortVersion);
        qCDebug(lcInstaller).noquote() << QStringLiteral("Expected version: %1").arg(update.shortVersion);
        install.expectedApp.reset();
        co_return std::move(*current);
    }
    if (form == Form::homebrewFirstPass && reinstall) {
        qCCritical(lcInstaller)
            << "Homebrew reported success but the target bundle is still old; retrying with reinstall";
        co_return co_await reinstall();
    }
    qCCritical(lcInstaller).noquote() << QStringLiteral(
                                             "Post-install verification failed for %1: installed %2, expected %3")
                                             .arg(name, current->shortVersion, update.shortVersion);
    const bool hint = isUntouchedByHomebrew(install.before, update, *current, install.record.app, install.bundleStamp,
                                            install.plistStamp);
    co_return failedWith<InstalledApp>(
        InstallError::verificationFailed(current->shortVersion, update.shortVersion, hint));
}

bool InstallVerification::isUntouchedByHomebrew(const InstalledApp &first, const AvailableUpdate &update,
                                                const InstalledApp &second, const InstalledApp &located,
                                                const FileStamp::Stamp &bundleStamp, const FileStamp::Stamp &plistStamp)
{
    if (update.via != UpdateSource::homebrew)
        return false;
    if (first.shortVersion != second.shortVersion || first.buildVersion != second.buildVersion)
        return false;
    const QString bundle = located.path.toLocalFile();
    return FileStamp::of(bundle) == bundleStamp
           && FileStamp::of(bundle + QStringLiteral("/Contents/Info.plist")) == plistStamp;
}

} // namespace quillmoss
