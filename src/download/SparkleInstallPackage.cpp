/*
 * Checks an installer package's signer against the installed app, then has the privileged helper
 * install it. installPackage reads the app's team, asks pkgutil about the package, archives the
 * current version and, where a data snapshot is wanted, quits the app for it before the helper
 * runs. The identity check may put the archive back, so the archive has to stay until that check
 * has answered. Later failures drop it before they are returned.
 */
#include "download/SparkleInstallPackage.h"

#include "core/Async.h"
#include "download/DownloadLog.h"
#include "download/KeptVersions.h"
#include "download/PrivilegedCommand.h"
#include "download/SparkleInstallChecks.h"
#include "download/SparkleInstallShell.h"
#include "download/SparkleInstallWidened.h"
#include "platform/PackageSignature.h"
#include "platform/SigningFacts.h"
#include "platform/SystemPaths.h"
#include "records/DataBackupSettings.h"

#include <QStringList>

namespace quillmoss::SparkleInstall {

namespace {

// Whether the package comes from the app's developer, by what pkgutil printed.
Result<void, Failure> checkPackageSigner(const QString &output, const InstalledApp &app,
                                         const std::optional<QString> &appTeam)
{
    // An app without a team gives nothing to compare, so only Apple's own signature passes. Below
    // this block appTeam is set and can be dereferenced.
    if (!appTeam) {
        if (PackageSignature::signedByApple(output))
            return {};
        return fail(Failure(Failure::Case::missingSignature));
    }
    // Comes before the team comparison, so that a matching team in the output is not enough
    // without an accepted signature.
    if (!PackageSignature::signedByDeveloper(output) && !PackageSignature::signedByApple(output))
        return fail(Failure::teamMismatch(std::nullopt));
    if (PackageSignature::packageTeamIdentifier(output) == appTeam)
        return {};
    // The teams differ by now. The signer's name only decides which failure is reported; neither
    // path below accepts the package.
    const std::optional<QString> appSigner = SigningFacts::signerName(app.path);
    if (const auto sameSigner = SigningFacts::packageSameSignerNewTeam(output, appSigner, *appTeam)) {
        qCCritical(lcDownload).noquote() << QStringLiteral("Installer signed by %1 under team %2, app team %3")
                                                .arg(sameSigner->first, sameSigner->second, *appTeam);
        return fail(Failure::packageFromOtherTeam(sameSigner->first, sameSigner->second, *appTeam));
    }
    return fail(Failure::teamMismatch(PackageSignature::packageSignerText(output)));
}

} // namespace

QCoro::Task<Result<void, PackageError>> installPackage(PackageServices services, QUrl package, InstalledApp app,
                                                       bool keepPrevious, CancelToken cancel)
{
    // Read before anything is installed, since afterwards the path holds whatever the package left
    // there.
    const QUrl appPath = app.path;
    auto readTeam = [appPath] { return teamIdentifier(appPath); };
    const std::optional<QString> appTeam = co_await runOffMain(std::move(readTeam));

    QString pkgutil = services.paths.toolPath(Tool::Pkgutil);
    QStringList arguments{QStringLiteral("--check-signature"), package.toLocalFile()};
    const auto checked = co_await shell(std::move(pkgutil), std::move(arguments));
    // A pkgutil that fails or cannot run vouches for nothing.
    const QString output = checked ? checked.value().value_or(QString()) : QString();
    if (const Result<void, Failure> signer = checkPackageSigner(output, app, appTeam); !signer)
        co_return fail(PackageError(signer.error()));

    KeptVersions *kept = &services.kept;
    const QString bundleIdentifier = app.bundleIdentifier;
    const qint64 pendingBytes = 0;
    // Made even when keepPrevious is false, because the identity check needs a copy it can put
    // back.
    const std::optional<QUrl> archive = co_await kept->archivePreviousVersion(appPath, bundleIdentifier, pendingBytes);

    // Without an archive, or with data backup off, the app is not asked to quit here and the
    // install still goes ahead.
    if (keepPrevious && archive && isDataBackupEnabled(bundleIdentifier, services.defaults)) {
        std::optional<QString> name = app.name;
        const Result<void, QuitError> quit = co_await quitApp(services.processes, appPath, std::move(name), cancel);
        if (!quit) {
            kept->removeContainingFolder(archive);
            co_return fail(widenedTo<PackageError>(quit.error()));
        }
        co_await kept->snapshotDataBeforeUpdate(archive, appPath, bundleIdentifier);
    }

    QString packagePath = package.toLocalFile();
    // The cancel token is not handed on: once the quit has answered, a stop request through it no
    // longer ends this route.
    const PrivilegedCommand::Outcome installed =
        co_await PrivilegedCommand::installPackage(services.helper, std::move(packagePath));
    if (!installed) {
        kept->removeContainingFolder(archive);
        co_return fail(widenedTo<PackageError>(installed.error()));
    }
    const Result<void, Failure> identity =
        co_await services.verifyInstalledIdentity(appPath, bundleIdentifier, appTeam, archive);
    // The check has already had its chance to restore from the archive, so it can go now.
    if (!identity) {
        kept->removeContainingFolder(archive);
        co_return fail(PackageError(identity.error()));
    }
    if (keepPrevious)
        co_await kept->commitArchivedVersion(archive, bundleIdentifier);
    else
        kept->removeContainingFolder(archive);
    co_return {};
}

} // namespace quillmoss::SparkleInstall
