/*
 * Installs an app that is not on this Mac yet, from a download to a bundle in /Applications or a
 * package run by the privileged helper. The entry point refuses unfit input, makes a work folder
 * and hands over to the step that downloads and unpacks; what the unpacking finds decides between
 * the bundle route and the package route. Each route checks the signer before anything is
 * installed. The work folder holds the download and the unpacked files, so it is removed only
 * after the chosen route has ended.
 */
#include "download/SparkleInstallNew.h"

#include "core/Async.h"
#include "core/Deadline.h"
#include "core/FileTree.h"
#include "core/Log.h"
#include "download/DownloadLog.h"
#include "download/PrivilegedCommand.h"
#include "download/SparkleInstallChecks.h"
#include "download/SparkleInstallShell.h"
#include "download/SparkleInstallWorkFolder.h"
#include "platform/PackageSignature.h"
#include "platform/QuarantineRemover.h"
#include "platform/SigningFacts.h"
#include "platform/StaticCode.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss::SparkleInstall {

namespace {

// One plain name of an app bundle, never a path.
bool isBundleFileName(const QString &name)
{
    // The name is joined to /Applications later, so a slash would let it point elsewhere:
    // "../Tool.app" is refused. The length test refuses a bare ".app", which is exactly 4
    // characters.
    return name.endsWith(QStringLiteral(".app")) && name.size() > 4 && !name.contains(u'/') && !name.contains(QChar(0));
}

// Whether the package's signer is one pkgutil trusts and, when a team is expected, that team.
Result<void, Failure> checkPackage(const QString &output, const std::optional<QString> &expectedTeam)
{
    const bool trusted = PackageSignature::signedByDeveloper(output) || PackageSignature::signedByApple(output);
    // Without an expected team, any signer accepted above will do, Apple included, and the failure
    // is missingSignature.
    if (!expectedTeam)
        return trusted ? Result<void, Failure>() : fail(Failure(Failure::Case::missingSignature));
    // With an expected team both tests must hold, so a package signed by Apple still fails unless
    // its team matches. An unaccepted signer is reported as teamMismatch here, not as
    // missingSignature.
    if (trusted && PackageSignature::packageTeamIdentifier(output) == expectedTeam)
        return {};
    return fail(Failure::teamMismatch(PackageSignature::packageSignerText(output)));
}

// The seal of the new app: whole, and from the expected team when there is one.
Result<void, Failure> checkBundle(const QString &bundle, const std::optional<QString> &expectedTeam)
{
    const QUrl url = QUrl::fromLocalFile(bundle);
    // One deadline covers the seal check and the team requirement together, so time spent on the
    // first is no longer there for the second.
    const Deadline deadline = Deadline::after(sealCheckTimeLimit);
    const Result<StaticCode, Failure> code = checkSeal(url, deadline);
    if (!code)
        return fail(code.error());
    if (!expectedTeam)
        return {};
    // The team read from the signature must match and the code must also satisfy the requirement
    // for that team. An absent team never equals an expected one, so it ends in teamMismatch.
    const std::optional<QString> team = teamIdentifier(url);
    if (team == expectedTeam && satisfiesTeamRequirement(*code, *expectedTeam, deadline))
        return {};
    return fail(Failure::teamMismatch(SigningFacts::developerLabel(SigningFacts::signerName(url), team)));
}

QCoro::Task<Result<void, InstallFailure>> installPackageAsNew(InstallServices services, QString package,
                                                              std::optional<QString> expectedTeam)
{
    QString pkgutil = services.unpack.paths.toolPath(Tool::Pkgutil);
    QStringList arguments{QStringLiteral("--check-signature"), package};
    const auto checked = co_await shell(std::move(pkgutil), std::move(arguments));
    // A pkgutil that fails or cannot run vouches for nothing.
    const QString output = checked ? checked.value().value_or(QString()) : QString();
    // This has to come before the helper is called, because the helper installs the package with
    // raised rights and nothing later looks at the signer again.
    if (const Result<void, Failure> signer = checkPackage(output, expectedTeam); !signer)
        co_return fail(InstallFailure(signer.error()));
    const PrivilegedCommand::Outcome installed =
        co_await PrivilegedCommand::installPackage(services.package.helper, std::move(package));
    if (!installed)
        co_return fail(widened(installed.error()));
    co_return {};
}

QCoro::Task<Result<void, InstallFailure>> installBundleAsNew(InstallServices services, QString bundle, QString fileName,
                                                             std::optional<QString> expectedTeam)
{
    QuarantineRemover *quarantine = &services.quarantine;
    const SystemFacts *facts = &services.facts;
    // The system requirements come before the seal, so an app that cannot run on this Mac is
    // reported as that and the longer check is spared. The pointers are used on another thread
    // while this coroutine waits, so what they point to must outlive the wait.
    auto checks = [quarantine, facts, bundle, expectedTeam]() -> Result<void, Failure> {
        quarantine->removeQuarantine(bundle);
        if (auto runs = checkSystemRequirements(QUrl::fromLocalFile(bundle), *facts); !runs)
            return runs;
        return checkBundle(bundle, expectedTeam);
    };
    if (const Result<void, Failure> checked = co_await runOffMain(std::move(checks)); !checked)
        co_return fail(InstallFailure(checked.error()));

    // The folder is passed through `resolve`, and the last part is the caller's file name, not the
    // name the bundle had in the download.
    const QString destination = services.unpack.paths.resolve(QStringLiteral("/Applications")) + u'/' + fileName;
    const QFileInfo existing(destination);
    // exists() follows links and answers false for a link whose target is gone, so isSymLink() is
    // needed to notice that something holds the name. Whatever is there counts as success and is
    // not compared with the new bundle.
    if (existing.exists() || existing.isSymLink()) {
        qCInfo(lcDownload).noquote() << destination << "is already there; leaving it as it is";
        co_return {};
    }
    auto copy = [bundle, destination]() -> Result<void, FileError> {
        Result<void, FileError> copied = FileTree::copyItem(bundle, destination);
        // A copy that stops halfway would leave a broken app under the final name, so the remains
        // go before the helper is asked to place the whole bundle.
        if (!copied)
            FileTree::removeItem(destination);
        return copied;
    };
    const Result<void, FileError> copied = co_await runOffMain(std::move(copy));
    if (copied)
        co_return {};
    qCInfo(lcDownload).noquote() << "Copying to" << destination << "failed (" << copied.error().message()
                                 << "); asking the privileged helper";
    const QUrl target = QUrl::fromLocalFile(destination);
    const QUrl source = QUrl::fromLocalFile(bundle);
    // Reached after any failed copy, whatever its cause. If the helper fails too, its error is the
    // one returned, and the copy's error is found only in the log.
    const Result<void, ReplaceError> placed = co_await replaceWithHelper(services.package.helper, target, source);
    if (!placed)
        co_return fail(widened(placed.error()));
    co_return {};
}

QCoro::Task<Result<void, InstallFailure>> installNewIn(InstallServices services, QUrl url, QString bundleIdentifier,
                                                       QString fileName, std::optional<QString> expectedTeam,
                                                       QString folder)
{
    const QString file = downloadPath(folder, url);
    // This route reports no progress, knows no size and passes no cancel token, so once started
    // the download ends only by finishing or failing.
    HttpProgress ignored = [](qint64, qint64) {};
    const std::optional<qint64> noSize;
    const Result<void, DownloadError> downloaded =
        co_await download(services.download, url, file, noSize, std::move(ignored));
    if (!downloaded)
        co_return fail(widened(downloaded.error()));

    // Unpacking gets a folder of its own, so the unpacked files do not mix with the download lying
    // beside it.
    const QString unpacked = QDir(folder).filePath(QStringLiteral("unpacked"));
    if (!QDir().mkpath(unpacked))
        co_return fail(InstallFailure(FileError{unpacked, QStringLiteral("The folder could not be created.")}));
    QString downloadedFile = file;
    std::optional<NamingTriple> noNaming;
    QStringList noHints;
    const Result<QString, StepError> found =
        co_await unpack(services.unpack, std::move(downloadedFile), unpacked, std::move(bundleIdentifier),
                        std::move(noNaming), std::move(noHints));
    if (found) {
        QString bundle = *found;
        co_return co_await installBundleAsNew(services, std::move(bundle), std::move(fileName),
                                              std::move(expectedTeam));
    }
    // A package found in the image arrives as a failure but is the second way to succeed here: its
    // location is taken from the failure and the package route takes over. Any other error,
    // including one that is not a Failure, is passed on.
    const auto *failure = std::get_if<Failure>(&found.error());
    if (!failure || failure->kind != Failure::Case::packageInImage)
        co_return fail(widened(found.error()));
    QString package = failure->package.toLocalFile();
    // The file name is not used on this route, as the package itself decides where the app goes.
    co_return co_await installPackageAsNew(services, std::move(package), std::move(expectedTeam));
}

} // namespace

QCoro::Task<Result<void, InstallFailure>> installNew(InstallServices services, QUrl url, QString bundleIdentifier,
                                                     QString fileName, std::optional<QString> expectedTeam)
{
    // Both tests run before a folder is made or a byte is fetched. A plain http address or a name
    // such as "Tool" without ".app" ends here as a download failure, with the reason only in the
    // log.
    if (!isBundleFileName(fileName) || url.scheme().toLower() != u"https") {
        qCCritical(lcDownload).noquote() << "Refusing to install" << fileName << "from" << loggedUrl(url);
        co_return fail(InstallFailure(Failure(Failure::Case::download)));
    }
    QString temporaryFolder = services.temporaryFolder;
    QString prefix = WorkFolder::installPrefix.toString();
    Result<WorkFolder, FileError> created = co_await WorkFolder::make(std::move(temporaryFolder), std::move(prefix));
    if (!created)
        co_return fail(InstallFailure(created.error()));
    WorkFolder folder = std::move(created).value();
    QString path = folder.path();
    // The work sits in a coroutine of its own so that its many early returns all come back here.
    // The result is kept while the folder is removed, so success and failure both clean up.
    const Result<void, InstallFailure> installed =
        co_await installNewIn(services, std::move(url), std::move(bundleIdentifier), std::move(fileName),
                              std::move(expectedTeam), std::move(path));
    co_await folder.remove();
    co_return installed;
}

} // namespace quillmoss::SparkleInstall
