/*
 * Has brew fetch a cask's download and compares the app inside with the listed update and the
 * installed copy before anything is installed. The result has three forms: an empty optional lets
 * the update go on as listed, an app lets it go on with that app's version instead of the listed
 * one, and an error stops it. Whatever can't be found out, such as a failed fetch of unclear cause
 * or a file that can't be opened, lets the update go on. The order of the comparisons matters,
 * since each relies on the earlier ones having ruled their case out.
 */
#include "installer/CaskDownloadCheck.h"

#include "core/Async.h"
#include "core/VersionComparator.h"
#include "download/DownloadLog.h"
#include "installer/BrewArguments.h"
#include "installer/BrewCommand.h"
#include "installer/BrewOutputText.h"
#include "installer/BrewProcess.h"
#include "installer/BrewRunResult.h"
#include "installer/CaskArtifacts.h"
#include "installer/CaskQueries.h"
#include "installer/CaskToken.h"
#include "platform/SigningFacts.h"
#include "records/AppScanner.h"
#include "records/HomebrewDownloadCheck.h"
#include "records/VersionReached.h"

#include <QFileInfo>

namespace quillmoss::CaskDownloadCheck {

namespace {

using Verdict = Result<std::optional<InstalledApp>, UpdateFailure>;

// A success that holds no app, which differs from an error: the check has no objection and no
// other version to announce.
Verdict goOn()
{
    return std::optional<InstalledApp>();
}

// The installed copy as it is now.
struct Installed {
    std::optional<InstalledApp> current;
    std::optional<QString> team;
};

// The name of the app a download holds instead of ours: the one under our bundle's file name,
// else the first.
QString otherAppName(const QList<HomebrewDownloadCheck::FoundApp> &apps, const QString &fileName)
{
    // Needs a list that isn't empty. `check` comes here only after `sameDeveloper` has said no,
    // and that function says yes to an empty list.
    const HomebrewDownloadCheck::FoundApp *named = &apps.first();
    for (const HomebrewDownloadCheck::FoundApp &app : apps) {
        if (app.fileName.compare(fileName, Qt::CaseInsensitive) == 0) {
            named = &app;
            break;
        }
    }
    // Cuts only the last suffix: "Draw 2.1.app" gives "Draw 2.1", not "Draw 2".
    return QFileInfo(named->fileName).completeBaseName();
}

// Whether a download without our app still comes from our developer: nothing to compare
// with, or one of its apps signed by the installed copy's team.
bool sameDeveloper(const QList<HomebrewDownloadCheck::FoundApp> &apps, const std::optional<QString> &team)
{
    // An installed copy without a team can't prove a change of developer, so the update isn't
    // stopped on that ground.
    if (!team || apps.isEmpty())
        return true;
    for (const HomebrewDownloadCheck::FoundApp &app : apps) {
        if (app.teamID == team)
            return true;
    }
    return false;
}

} // namespace

QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>> check(HomebrewJob job, AvailableUpdate update,
                                                                      HomebrewServices services)
{
    const CancelToken cancel = job.run.cancel;
    const Result<CaskToken, InstallError> token = CaskToken::parse(job.token);
    if (!token)
        co_return failedWith<std::optional<InstalledApp>>(token.error());
    if (job.run.stage)
        job.run.stage(UpdateStage::downloading);

    // The command gets no stage handler and no password session: a fetch only downloads, and the
    // stage stays at the one reported above.
    BrewCommand fetch;
    fetch.brewPath = job.brewPath;
    fetch.arguments = BrewArguments::fetch(*token);
    fetch.expectedBytes = job.expectedBytes;
    fetch.progress = job.run.progress;
    const Result<BrewRunResult, UpdateFailure> fetched =
        co_await BrewProcess::run(std::move(fetch), services.clock, cancel);
    // This is a run that gave no status. A brew that ran and failed is judged below by its output.
    if (!fetched)
        co_return failedWith<std::optional<InstalledApp>>(fetched.error());
    if (cancel.stop_requested())
        co_return failedWith<std::optional<InstalledApp>>(InstallError(InstallError::Case::cancelled));
    if (fetched->status != 0) {
        // Only a download that is not what the cask records stops the update here; anything
        // else is left to the brew command that follows.
        const QString output = fetched->readerText();
        if (BrewOutputText::isDownloadProblem(output))
            co_return failedWith<std::optional<InstalledApp>>(
                InstallError::brewFailed(BrewOutputText::brewFailureText(output, job.token)));
        co_return goOn();
    }

    const Result<std::optional<QString>, UpdateFailure> lookup =
        co_await CaskQueries::homebrewArtifact(job.brewPath, *token, job.expectedBytes, services.clock, cancel);
    if (!lookup)
        co_return failedWith<std::optional<InstalledApp>>(lookup.error());
    // The lookup has two layers: an error stops the check, while a lookup that worked but found no
    // file leaves nothing to compare.
    if (!*lookup)
        co_return goOn();
    QUrl artifact = QUrl::fromLocalFile(**lookup);
    QString bundleID = job.bundleID;
    const std::optional<SparkleInstall::AppsInFolder> peek =
        co_await services.artifacts.peekApps(std::move(artifact), std::move(bundleID));
    if (!peek)
        co_return goOn();

    const AppScanner::Scanner *scanner = &services.scanner;
    // The lambda runs off the main thread, so it takes its own copy of the URL and a plain pointer
    // to the scanner, which has to stay alive until the read is awaited. Reading the bundle and
    // its signature now, after the fetch, gives the copy as it is on disk and not as the job
    // recorded it.
    auto read = [scanner, url = job.appURL] {
        return Installed{scanner->readApp(url, true), SigningFacts::teamIdentifier(url)};
    };
    const Installed installed = co_await runOffMain(std::move(read));
    // Both references point into locals of this coroutine and hold until it returns.
    const std::optional<InstalledApp> &found = peek->app;
    const std::optional<InstalledApp> &current = installed.current;

    if (!found) {
        // The download lacks our bundle identifier. From the same developer that may be a renamed
        // app, so the update goes on; only apps that all carry another team stop it.
        if (sameDeveloper(peek->apps, installed.team))
            co_return goOn();
        const QString name = otherAppName(peek->apps, QFileInfo(job.appURL.path()).fileName());
        qCCritical(lcInstaller).noquote()
            << QStringLiteral("%1: the download holds %2 from another developer, not %3; not installing")
                   .arg(job.token, name, job.bundleID);
        co_return failedWith<std::optional<InstalledApp>>(SparkleInstall::Failure::otherAppInDownload(name, true));
    }
    // The usual case: the download has the version that was listed. It comes first, so the
    // comparisons below deal only with downloads that fall short of the listing.
    if (installedVersionReached(update, *found))
        co_return goOn();

    // Both numbers have to agree: 2.0 (100) and 2.0 (101) aren't the same copy and go on to the
    // comparison. An installed copy that couldn't be read never counts as the same.
    const bool sameAsInstalled =
        current && found->shortVersion == current->shortVersion && found->buildVersion == current->buildVersion;
    if (sameAsInstalled) {
        qCInfo(lcInstaller).noquote()
            << QStringLiteral("%1: Homebrew lists %2; its download is the installed copy, so nothing installs")
                   .arg(job.token, update.shortVersion);
        co_return failedWith<std::optional<InstalledApp>>(InstallError::sameAsInstalled(*current));
    }
    // Descending means that the download, given first, is newer than the installed copy. With 3.2
    // listed, 3.1 in the download and 3.0 installed, the update is still worth having.
    if (current
        && VersionComparator::compare(found->shortVersion, found->buildVersion, current->shortVersion,
                                      current->buildVersion)
               == VersionOrder::descending) {
        qCInfo(lcInstaller).noquote()
            << QStringLiteral("%1: Homebrew lists %2; its download is %3 (%4), newer than this copy, so it installs")
                   .arg(job.token, update.shortVersion, found->shortVersion, found->buildVersion.value_or(QString()));
        // Hands back the app found, so that the caller can tell which version really arrives.
        co_return Verdict(found);
    }
    qCDebug(lcInstaller).noquote() << QStringLiteral("%1: Homebrew lists %2 but its download is %3")
                                          .arg(job.token, update.shortVersion, found->shortVersion);
    // What remains is a download that is neither the listed version nor known to be newer than the
    // installed copy. With 3.2 listed, 2.9 in the download and 3.0 installed, going on would put
    // an older app in place, so the error names 3.2 and 2.9.
    co_return failedWith<std::optional<InstalledApp>>(
        InstallError::notPublished(update.shortVersion, found->shortVersion));
}

} // namespace quillmoss::CaskDownloadCheck
