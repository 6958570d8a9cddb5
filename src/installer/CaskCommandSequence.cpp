/*
 * Carries one cask update through up to four brew runs and one in-app install, each tried only
 * when what came before has failed in a way it can help with. The first command follows the flags;
 * a forced install and a reinstall answer two known complaints in its output. If brew still fails
 * without the password session, the downloaded artifact is installed in-app, and as a last step
 * the first command runs again with the session. An error from the process runner ends the
 * sequence at once, whereas a non-zero status is judged by the output's text.
 */
#include "installer/CaskCommandSequence.h"

#include "download/DownloadLog.h"
#include "installer/AskpassSession.h"
#include "installer/BrewArguments.h"
#include "installer/BrewCommand.h"
#include "installer/BrewOutputText.h"
#include "installer/BrewProcess.h"
#include "installer/BrewRunResult.h"
#include "installer/CaskQueries.h"
#include "installer/CaskToken.h"
#include "installer/HomebrewArtifactInstall.h"

#include <QStringList>

#include <initializer_list>
#include <memory>

namespace quillmoss::CaskCommandSequence {

namespace {

using Outcome = Result<void, UpdateFailure>;

// Every run of the sequence is built here, so all share the job's progress and stage handlers. A
// null `askpass` makes the run go without a password server.
BrewCommand caskCommand(const HomebrewJob &job, QStringList arguments, std::shared_ptr<AskpassSession> askpass)
{
    BrewCommand command;
    command.brewPath = job.brewPath;
    command.arguments = std::move(arguments);
    command.expectedBytes = job.expectedBytes;
    command.progress = job.run.progress;
    command.stage = job.run.stage;
    command.askpass = std::move(askpass);
    command.appName = job.options.appName;
    return command;
}

// brew has no record of the copy it is asked to upgrade, or finds one in the way.
bool isNotRegistered(const QString &output)
{
    // The phrases are matched as they stand, upper and lower case included, anywhere in the
    // output.
    for (const char16_t *phrase : {u"not installed", u"already an App at", u"already exists"}) {
        if (output.contains(QString::fromUtf16(phrase)))
            return true;
    }
    return false;
}

bool isError(const Outcome &outcome, InstallError::Case kind)
{
    if (outcome)
        return false;
    // The failure can hold another type than InstallError; `get_if` then gives null and the answer
    // is no.
    const auto *error = std::get_if<InstallError>(&outcome.error());
    return error && error->kind == kind;
}

} // namespace

QCoro::Task<Result<void, UpdateFailure>> run(HomebrewJob job, Flags flags, HomebrewServices services)
{
    const CancelToken cancel = job.run.cancel;
    const Result<CaskToken, InstallError> token = CaskToken::parse(job.token);
    if (!token)
        co_return failedWith<void>(token.error());
    // If both flags are set, the reinstall wins. The list is kept because the last run may need it
    // again.
    const QStringList first = flags.reinstall ? BrewArguments::reinstall(job.appDirectory, *token)
                              : flags.install ? BrewArguments::install(job.appDirectory, *token)
                                              : BrewArguments::upgrade(job.appDirectory, *token);
    // With the flag off, the job's session stays unused here even if there is one; it is saved for
    // the run at the end.
    const std::shared_ptr<AskpassSession> session = flags.useAskpass ? job.options.askpass : nullptr;

    BrewCommand firstCommand = caskCommand(job, first, session);
    Result<BrewRunResult, UpdateFailure> latest =
        co_await BrewProcess::run(std::move(firstCommand), services.clock, cancel);
    // No status exists in this case: brew was cancelled, couldn't start or had no password
    // service, so there is no output to judge.
    if (!latest)
        co_return failedWith<void>(latest.error());

    // A sequence that began with the install doesn't go on to force it: "already exists" is then a
    // failure like any other.
    if (latest->status != 0 && !flags.install && isNotRegistered(latest->readerText())) {
        BrewCommand forced = caskCommand(job, BrewArguments::forcedInstall(job.appDirectory, *token), session);
        latest = co_await BrewProcess::run(std::move(forced), services.clock, cancel);
        if (!latest)
            co_return failedWith<void>(latest.error());
    }
    // Judges the latest run, so a forced install that fails on a missing copy also comes here. One
    // that began with the reinstall is left out, as it would only repeat itself.
    if (latest->status != 0 && !flags.reinstall && BrewOutputText::isMissingCopy(latest->readerText())) {
        qCDebug(lcInstaller).noquote() << QStringLiteral(
                                              "Homebrew's record of %1 points at a missing copy; reinstalling into %2")
                                              .arg(job.token, job.appDirectory);
        BrewCommand reinstall = caskCommand(job, BrewArguments::reinstall(job.appDirectory, *token), session);
        latest = co_await BrewProcess::run(std::move(reinstall), services.clock, cancel);
        if (!latest)
            co_return failedWith<void>(latest.error());
    }
    if (latest->status == 0)
        co_return Outcome();

    // From here on the text is that of the last command run, not of the first.
    const QString output = latest->readerText();
    qCCritical(lcInstaller).noquote()
        << QStringLiteral("brew exited status=%1 output=%2").arg(latest->status).arg(output);
    if (cancel.stop_requested())
        co_return failedWith<void>(InstallError(InstallError::Case::cancelled));
    if (flags.useAskpass && job.options.askpass) {
        // Asked before the general failure text, so that a refused or cancelled password is
        // reported as such and not as a brew error.
        const Result<void, InstallError> password = BrewOutputText::checkPasswordOutcome(output, *job.options.askpass);
        if (!password)
            co_return failedWith<void>(password.error());
    }
    // With the password at hand brew had every chance: no fallback would do better.
    if (flags.useAskpass)
        co_return failedWith<void>(InstallError::brewFailed(BrewOutputText::brewFailureText(output, job.token)));

    const bool isPackage = co_await CaskQueries::cachedDownloadIsPackage(job.brewPath, job.token, services.clock);
    // The in-app install is for two cases: brew wanted a password, or the download is a package. A
    // checksum error on a zip, for example, ends here with brew's own failure text.
    if (!BrewOutputText::needsPassword(output) && !isPackage)
        co_return failedWith<void>(InstallError::brewFailed(BrewOutputText::brewFailureText(output, job.token)));

    qCDebug(lcInstaller).noquote()
        << QStringLiteral("Homebrew couldn't finish %1 (package: %2); installing the downloaded cask artifact in-app")
               .arg(job.token)
               .arg(isPackage ? u"true" : u"false");
    // A copy, because the job's token, handlers and session are still needed if the fallback can't
    // install this kind of download.
    HomebrewJob fallbackJob = job;
    const Outcome fallback = co_await HomebrewArtifactInstall::install(std::move(fallbackJob), services);
    if (fallback)
        co_return Outcome();
    // Only an unsupported artifact leads to another brew run. Any other fallback failure, a
    // cancellation for example, is the final answer, and so is this one when the job has no
    // session to ask with.
    if (!isError(fallback, InstallError::Case::unsupportedHomebrewArtifact) || !job.options.askpass)
        co_return fallback;

    // Only brew can install this download, and only with the password.
    qCDebug(lcInstaller).noquote()
        << QStringLiteral("%1: asking for the password and running Homebrew again").arg(job.token);
    BrewCommand again = caskCommand(job, first, job.options.askpass);
    const Result<BrewRunResult, UpdateFailure> rerun =
        co_await BrewProcess::run(std::move(again), services.clock, cancel);
    if (!rerun)
        co_return failedWith<void>(rerun.error());
    if (rerun->status == 0)
        co_return Outcome();
    // The same order as after the earlier runs: cancellation, then the password's fate, then
    // brew's text. Nothing follows this run, so its failure is the sequence's result.
    if (cancel.stop_requested())
        co_return failedWith<void>(InstallError(InstallError::Case::cancelled));
    const QString rerunOutput = rerun->readerText();
    const Result<void, InstallError> password = BrewOutputText::checkPasswordOutcome(rerunOutput, *job.options.askpass);
    if (!password)
        co_return failedWith<void>(password.error());
    co_return failedWith<void>(InstallError::brewFailed(BrewOutputText::brewFailureText(rerunOutput, job.token)));
}

} // namespace quillmoss::CaskCommandSequence
