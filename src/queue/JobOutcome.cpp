/*
 * Turns the end of an update job into its `JobResult`. A failed install enters through
 * `failedJobResult`, which settles the errors that have an outcome of their own, describes the
 * rest, probes the bundle when the model takes the error for an App Management failure, and leaves
 * the final text, link and codes to `failure`. A finished install enters through
 * `finishedJobResult`, which rereads the bundle from disk, verifies it and may clear its
 * quarantine mark. The coroutines take the job by value, since they can suspend while the caller's
 * copy goes away, and the results are built on `resultFor`.
 */
#include "queue/JobOutcome.h"

#include "core/Async.h"
#include "model/QuillmossModel.h"
#include "queue/QueueLog.h"
#include "records/AppScanner.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

namespace quillmoss {

namespace {

using Install = InstallError::Case;
using Sparkle = SparkleInstall::Failure::Case;

QString localized(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

// False when the record has no update at all, so a true answer also proves that `record.update`
// may be dereferenced.
bool comesThroughHomebrew(const AppRecord &record)
{
    return record.update && record.update->via == UpdateSource::homebrew;
}

// The error as a developer reads it in the log: its kind, case and payload.
struct RawDescription {
    static QString joined(const char *kind, int kase, QStringList parts)
    {
        // Qt treats a null and an empty string as equal, so this drops both and unset payload
        // fields leave no stray commas: case 2 with the parts `a`, empty and `b` reads
        // `InstallError(2) a, b`.
        parts.removeAll(QString());
        QString text = QStringLiteral("%1(%2)").arg(QLatin1String(kind)).arg(kase);
        if (!parts.isEmpty())
            text += u' ' + parts.join(QStringLiteral(", "));
        return text;
    }
    QString operator()(const InstallError &e) const
    {
        return joined("InstallError", int(e.kind), {e.text, e.installed, e.expected, e.offered, e.found, e.local});
    }
    QString operator()(const SparkleInstall::Failure &f) const
    {
        // A status of 0 becomes an empty string, which `joined` drops, so only a nonzero status
        // shows up in the log.
        return joined("SparkleInstall.Failure", int(f.kind),
                      {f.text, f.signer.value_or(QString()), f.developer, f.packageTeam, f.appTeam,
                       f.status ? QString::number(f.status) : QString()});
    }
    QString operator()(const UrlError &e) const { return joined("UrlError", int(e.code), {e.message}); }
    QString operator()(const OtherFailure &e) const { return joined("OtherFailure", 0, {e.description}); }
    QString operator()(const PrivilegedCommand::Failure &f) const
    {
        return joined("PrivilegedCommand.Failure", 0, {f.errorDescription()});
    }
};

// Null when the failure is of another kind. Otherwise the pointer leads into `error` itself and
// must not be used once that object is moved from or gone.
const InstallError *installError(const UpdateFailure &error)
{
    return std::get_if<InstallError>(&error);
}

const SparkleInstall::Failure *sparkleFailure(const UpdateFailure &error)
{
    return std::get_if<SparkleInstall::Failure>(&error);
}

// A cask whose download held another app than the one installed: the scan then stops
// matching that cask version to this app. A renamed bundle only counts when the old copy's
// developer is known, as then the new copy was judged against it.
std::optional<JobResult::CaskMismatch> caskMismatch(const JobFacts &job, const UpdateFailure &error)
{
    const SparkleInstall::Failure *failure = sparkleFailure(error);
    const std::optional<AvailableUpdate> &update = job.record.update;
    // The order matters: `comesThroughHomebrew` has to pass before `update` is dereferenced for
    // its token.
    if (!failure || !comesThroughHomebrew(job.record) || !update->homebrewToken)
        return std::nullopt;
    const bool otherApp = failure->kind == Sparkle::otherAppInDownload
                          || (failure->kind == Sparkle::differentApp && job.previous.teamIdentifier);
    if (!otherApp)
        return std::nullopt;
    return JobResult::CaskMismatch{*update->homebrewToken, update->shortVersion};
}

// Where the user can fetch a release our checks refused; the system checks it on opening.
std::optional<QUrl> manualLinkFor(const JobFacts &job, const UpdateFailure &error, bool mismatched)
{
    const SparkleInstall::Failure *failure = sparkleFailure(error);
    // No link is offered when the download is known to hold another app, whether that shows as a
    // cask mismatch or as `otherAppInDownload`, because the user would only fetch the wrong app by
    // hand. Failures that do not concern identity or signature get none either.
    if (!failure || mismatched || !JobChecks::isIdentityOrSignatureFailure(*failure)
        || failure->kind == Sparkle::otherAppInDownload || !job.record.update)
        return std::nullopt;
    return job.record.update->releaseNotesURL ? job.record.update->releaseNotesURL : job.record.update->downloadURL;
}

// The developer and Gatekeeper answers are compared with `!= false`, so one that is unknown passes
// here. An update with a valid signature and the same bundle ID but an unknown developer therefore
// passes this check and fails `passesStrictly`.
bool passesEveryCheck(const UpdateVerification &v)
{
    return v.signatureValid && v.sameBundleID && v.sameDeveloper != false && v.gatekeeperAccepted != false;
}

// Only a copy known to come from the same developer may lose its quarantine mark.
bool passesStrictly(const UpdateVerification &v)
{
    return v.signatureValid && v.sameBundleID && v.sameDeveloper == true && v.gatekeeperAccepted != false;
}

} // namespace

JobOutcome::JobOutcome(QuillmossModel &model, const AppScanner::Scanner &scanner, DownloadLedger &ledger,
                       SystemPaths paths, BundleProbe probe)
    : m_model(model)
    , m_scanner(scanner)
    , m_ledger(ledger)
    , m_paths(std::move(paths))
    , m_probe(std::move(probe))
{}

// Fills what the outcomes have in common. The link, the reason codes and the cask mismatch stay at
// their defaults, and `failure` adds them afterwards. `usesHomebrew` follows the source of the
// offered update, even when the app ended up updating itself.
JobResult JobOutcome::resultFor(const JobFacts &job, JobResult::Outcome outcome) const
{
    JobResult result;
    result.id = job.id;
    result.appName = m_model.displayName(job.record.app);
    result.usesHomebrew = comesThroughHomebrew(job.record);
    result.outcome = std::move(outcome);
    return result;
}

JobResult JobOutcome::alreadyCurrent(const JobFacts &job, InstalledApp app) const
{
    return resultFor(job, JobResult::AlreadyCurrent{std::move(app)});
}

JobResult JobOutcome::cancelledBeforeStart(const JobFacts &job) const
{
    return resultFor(job, JobResult::Cancelled{});
}

void JobOutcome::rememberStoreFallback(const JobFacts &job)
{
    // A release without a key is still remembered, under an empty string.
    const QString key = job.record.releaseKey().value_or(QString());
    m_model.editStoreFallbacks([&](StoreFallbacks &fallbacks) { fallbacks.entries.insert(job.id, key); });
}

JobOutcome::Described JobOutcome::describe(const UpdateFailure &error) const
{
    QString message;
    // An `InstallError` may have no text for the user; the raw description then stands in, so the
    // failure message does not lose its explanation.
    if (const InstallError *install = installError(error))
        message = install->errorDescription(m_model.appLocale()).value_or(std::visit(RawDescription{}, error));
    else
        message = localizedDescription(error, m_model.appLocale());
    return {message, QuillmossModel::failureCategory(error)};
}

QCoro::Task<JobResult> JobOutcome::failedJobResult(JobFacts job, UpdateFailure error, bool cancelled)
{
    // Logged ahead of every return, so a job that ends as cancelled, deferred or missing still
    // leaves its raw error in the log.
    qCCritical(lcQueue).noquote() << QStringLiteral("Queue failed %1 error=%2 raw=%3")
                                         .arg(job.record.app.name, localizedDescription(error, m_model.appLocale()),
                                              std::visit(RawDescription{}, error));
    // A cancel outranks whatever error came with it. Returning here also skips the side effects
    // below, such as remembering an App Store fallback for a job the user stopped.
    if (cancelled)
        co_return resultFor(job, JobResult::Cancelled{});
    if (const InstallError *install = installError(error)) {
        switch (install->kind) {
        case Install::appMissing:
            co_return resultFor(job, JobResult::Missing{});
        case Install::passwordCancelled: {
            // Dismissing the password prompt is the user's cancel, not a failure.
            IdSet cancelledIDs = m_model.cancelledByUser();
            // The set is copied, extended and written back without a suspension in between, so no
            // other main-thread change to it can be lost.
            cancelledIDs.insert(job.id);
            m_model.setCancelledByUser(cancelledIDs);
            co_return resultFor(job, JobResult::Cancelled{});
        }
        case Install::deferred:
            co_return resultFor(job, JobResult::Deferred{install->reason});
        case Install::sameAsInstalled:
            // The job's own record stands in when the error does not carry the installed app.
            co_return resultFor(job, JobResult::SameAsInstalled{install->app.value_or(job.record.app)});
        // Unlike the cases above, this one does not settle the result: the fallback is remembered
        // and the job still goes on to be reported as a failure.
        case Install::appStoreFailed:
            rememberStoreFallback(job);
            break;
        default:
            break;
        }
    }
    // Checked before the failure is described: a new major version that installs as its own app is
    // an outcome with an optional link, not a failed update.
    if (const SparkleInstall::Failure *failure = sparkleFailure(error);
        failure && failure->kind == Sparkle::newMajorApp) {
        std::optional<QUrl> link = job.record.update ? job.record.update->manualLink() : std::nullopt;
        co_return resultFor(job, JobResult::SeparateApp{std::move(link)});
    }

    Described described = describe(error);
    if (m_model.isAppManagementFailure(error)) {
        // `described` is moved into the probe, so it must be refilled from the answer before
        // `failure` gets it.
        std::optional<Described> probed = co_await probeBundle(job, error, std::move(described));
        if (!probed)
            co_return resultFor(job, JobResult::NeedsPermission{});
        described = std::move(*probed);
    }
    co_return co_await failure(std::move(job), std::move(error), std::move(described));
}

// Refines the description by what the bundle's access really is. An empty answer means the
// permission is missing, and the caller turns that into `NeedsPermission`; any other access keeps
// the job a failure, with a message that fits what was found.
QCoro::Task<std::optional<JobOutcome::Described>> JobOutcome::probeBundle(JobFacts job, UpdateFailure error,
                                                                          Described described)
{
    const QUrl bundle = job.record.app.path;
    const BundleAccess access = co_await m_probe(bundle);
    switch (access) {
    case BundleAccess::blockedByAppManagement:
        co_return std::nullopt;
    case BundleAccess::ownedByAnother:
        described.message =
            localized("%1 belongs to another user account or to macOS, so replacing it needs an admin password.")
                .arg(m_model.displayName(job.record.app));
        described.category = QStringLiteral("other_owner");
        co_return described;
    case BundleAccess::writable:
    case BundleAccess::unknown:
        break;
    }
    if (const InstallError *install = installError(error); install && install->kind == Install::verificationFailed) {
        // The probe found nothing in the way, so the advice about the permission would mislead.
        const InstallError plain = InstallError::verificationFailed(install->installed, install->expected, false);
        if (std::optional<QString> text = plain.errorDescription(m_model.appLocale()))
            described.message = *text;
    } else if (access == BundleAccess::writable) {
        // Said only when the probe proved the bundle writable. With `unknown` access the message
        // stays as it was described, since nothing was shown about the permission.
        described.message = localized("App Management isn’t what stopped it: Quillmoss already has that permission.");
    }
    co_return described;
}

QCoro::Task<JobResult> JobOutcome::failure(JobFacts job, UpdateFailure error, Described described)
{
    const QString name = m_model.displayName(job.record.app);
    // Being offline is settled first: such a result gets no link, no detail and no cask mismatch,
    // because the connection explains the failure.
    const bool offline = co_await m_model.isOfflineFailure(error);
    if (offline) {
        JobResult result = resultFor(
            job,
            JobResult::Failed{
                localized("%1 couldn’t be updated. You’re offline. Check your connection, then try again.").arg(name)});
        result.failureReason = QStringLiteral("offline");
        co_return result;
    }

    std::optional<JobResult::CaskMismatch> mismatched = caskMismatch(job, error);
    const std::optional<QUrl> link = manualLinkFor(job, error, mismatched.has_value());
    // Both values go into one `arg` call, which substitutes them in a single pass, so a `%1` or
    // `%2` inside the app's name or the message is not taken for a placeholder.
    const QString text =
        link ? localized("%1 couldn’t be updated. %2 You can download it yourself; macOS checks it when you open it.")
                   .arg(name, described.message)
             : localized("%1 couldn’t be updated. %2").arg(name, described.message);
    JobResult result = resultFor(job, JobResult::Failed{text});
    result.manualDownloadURL = link;
    // The names shift here: the report category becomes the result's `failureReason`, while the
    // model's `failureReason` answer becomes its `failureDetail`.
    result.failureReason = described.category;
    result.failureDetail = QuillmossModel::failureReason(error, job.record.app.shortVersion);
    result.mismatchedCask = std::move(mismatched);
    co_return result;
}

QCoro::Task<JobResult> JobOutcome::finishedJobResult(JobFacts job, bool reached, std::optional<InstalledApp> reported)
{
    // The read runs off the main thread, so the lambda carries a copy of the path and the setting,
    // both fetched here, and never touches the model. The scanner goes along as a bare pointer and
    // has to outlive the read.
    const AppScanner::Scanner *scanner = &m_scanner;
    const QUrl path = job.record.app.path;
    const bool followBetaChannels = m_model.followBetaChannels();
    auto read = [scanner, path, followBetaChannels] { return scanner->readApp(path, followBetaChannels); };
    const std::optional<InstalledApp> fresh = co_await runOffMain(std::move(read));

    // The installer's own word is not enough; the bundle on disk decides. The code below
    // dereferences `fresh`, so it relies on a false answer when no bundle could be read.
    if (!JobChecks::installLanded(fresh, job.record, reported)) {
        // When the bundle could not be read, the message names the version known before the
        // install.
        const QString version = fresh ? fresh->shortVersion : job.record.app.shortVersion;
        qCCritical(lcQueue).noquote() << QStringLiteral(
                                             "Install finished but on-disk bundle for %1 was not upgraded (still %2)")
                                             .arg(job.record.app.name, version);
        co_return resultFor(job, JobResult::Failed{localized("%1 was not updated. The version on disk is still %2.")
                                                       .arg(m_model.displayName(job.record.app), version)});
    }

    // Taken only after the install is known to have landed; the failure return above leaves the
    // ledger alone.
    std::optional<DownloadLedger::Record> ledgerRecord = m_ledger.take(job.id);
    // When the app reached the release by itself, its copy came neither from Homebrew nor from the
    // offered download, so neither the checker nor the fallback URL is named.
    const bool installedByHomebrew = comesThroughHomebrew(job.record) && !reached;
    std::optional<QString> checker = installedByHomebrew ? std::optional(QStringLiteral("Homebrew")) : std::nullopt;
    std::optional<QUrl> fallback = !reached && job.record.update ? job.record.update->downloadURL : std::nullopt;
    // Copies are handed over because `fresh` and `job` are still needed for the result after the
    // wait.
    InstalledApp app = *fresh;
    QString expectedID = job.id;
    SigningIdentity previous = job.previous;
    const UpdateVerification verification = co_await JobChecks::buildJobVerification(
        std::move(app), std::move(expectedID), std::move(previous), std::move(ledgerRecord), std::move(fallback),
        std::move(checker), m_paths);

    // A failed check is logged but does not undo the outcome: the new version is already on disk,
    // and the result carries the verification with it.
    if (!passesEveryCheck(verification))
        qCCritical(lcQueue).noquote() << QStringLiteral("Update for %1 installed but did not verify: %2")
                                             .arg(job.record.app.name, verification.summary());
    // Both conditions are needed: a copy the app's own updater placed keeps its mark, and so does
    // a Homebrew copy whose developer could not be compared.
    if (installedByHomebrew && passesStrictly(verification)) {
        const QString installedPath = fresh->path.toLocalFile();
        co_await JobChecks::removeQuarantine(installedPath);
    }
    if (reached) {
        qCInfo(lcQueue).noquote()
            << QStringLiteral("%1 reached the update itself after the install failed").arg(job.record.app.name);
        co_return resultFor(job, JobResult::UpdatedItself{*fresh, verification});
    }
    co_return resultFor(job, JobResult::Updated{*fresh, verification});
}

} // namespace quillmoss
