#include "queue/JobChecks.h"

#include "core/Async.h"
#include "core/VersionComparator.h"
#include "installer/UpdateFailure.h"
#include "model/QuillmossModel.h"
#include "platform/CodeSignStatus.h"
#include "platform/Gatekeeper.h"
#include "platform/SigningFacts.h"
#include "platform/StaticCode.h"
#include "platform/XattrQuarantineRemover.h"
#include "records/AppScanner.h"
#include "records/VersionReached.h"

#include <utility>

namespace quillmoss {

namespace {

// The copy on disk as the reached-release check needs it: the app and, only when a team is
// expected, who signed it.
struct DiskCopy {
    std::optional<InstalledApp> app;
    std::optional<QString> team;
};

bool signatureIsValid(const QString &path)
{
    const std::optional<StaticCode> code = StaticCode::create(path);
    return code && code->checkValidity(CodeSignFlags::checkAllArchitectures) == CodeSignStatus::valid;
}

// Facts read from the new copy on the thread pool, in one go.
struct NewCopyFacts {
    SigningIdentity identity;
    bool signatureValid = false;
};

} // namespace

QCoro::Task<SigningIdentity> JobChecks::readSigningIdentity(QUrl app)
{
    auto read = [app] { return SigningIdentity{SigningFacts::teamIdentifier(app), SigningFacts::signerName(app)}; };
    co_return co_await runOffMain(std::move(read));
}

bool JobChecks::isIdentityOrSignatureFailure(const UpdateFailure &failure)
{
    const auto *sparkle = std::get_if<SparkleInstall::Failure>(&failure);
    return sparkle && sparkle->isIdentityOrSignatureFailure();
}

QCoro::Task<bool> JobChecks::reachedUpdateDespiteError(std::optional<UpdateFailure> error, bool cancelled,
                                                       AppRecord record, const QuillmossModel &model,
                                                       const AppScanner::Scanner &scanner,
                                                       std::optional<QString> expectedTeam)
{
    if (!error || cancelled || !record.update || isIdentityOrSignatureFailure(*error))
        co_return false;

    const bool followBetaChannels = model.followBetaChannels();
    const QUrl path = record.app.path;
    const bool wantsTeam = expectedTeam.has_value();
    const AppScanner::Scanner *reader = &scanner;
    auto read = [reader, path, followBetaChannels, wantsTeam] {
        DiskCopy copy{reader->readApp(path, followBetaChannels), std::nullopt};
        if (copy.app && wantsTeam)
            copy.team = SigningFacts::teamIdentifier(copy.app->path);
        return copy;
    };
    const DiskCopy disk = co_await runOffMain(std::move(read));

    if (!disk.app)
        co_return false;
    if (disk.app->bundleIdentifier.compare(record.app.bundleIdentifier, Qt::CaseInsensitive) != 0)
        co_return false;
    if (expectedTeam && disk.team != expectedTeam)
        co_return false;
    co_return installedVersionReached(*record.update, *disk.app);
}

bool JobChecks::installLanded(const std::optional<InstalledApp> &fresh, const AppRecord &record,
                              const std::optional<InstalledApp> &reported)
{
    if (!fresh)
        return false;
    if (!record.update || record.update->shortVersion.isEmpty() || installedVersionReached(*record.update, *fresh))
        return true;
    if (!reported)
        return false;
    return VersionComparator::compare(fresh->shortVersion, fresh->buildVersion, reported->shortVersion,
                                      reported->buildVersion)
           != VersionOrder::ascending;
}

QCoro::Task<UpdateVerification> JobChecks::buildJobVerification(InstalledApp app, QString expectedBundleID,
                                                                SigningIdentity previous,
                                                                std::optional<DownloadLedger::Record> ledgerRecord,
                                                                std::optional<QUrl> fallbackURL,
                                                                std::optional<QString> checker, SystemPaths paths)
{
    const QUrl bundle = app.path;
    auto read = [bundle] {
        return NewCopyFacts{{SigningFacts::teamIdentifier(bundle), SigningFacts::signerName(bundle)},
                            bundle.isLocalFile() && signatureIsValid(bundle.toLocalFile())};
    };
    const NewCopyFacts facts = co_await runOffMain(std::move(read));
    const QString bundlePath = bundle.toLocalFile();
    const GatekeeperVerdict verdict = co_await Gatekeeper::assessWithGatekeeper(bundlePath, std::move(paths));

    UpdateVerification verification;
    verification.signatureValid = facts.signatureValid;
    if (previous.teamIdentifier)
        verification.sameDeveloper = facts.identity.teamIdentifier == previous.teamIdentifier;
    verification.sameBundleID = app.bundleIdentifier == expectedBundleID;
    verification.gatekeeperAccepted = verdict.accepted;
    verification.notarized = verdict.notarized;
    verification.teamID = facts.identity.teamIdentifier;
    verification.signerName = facts.identity.signerName;
    verification.previousSignerName = previous.signerName;
    verification.previousTeamID = previous.teamIdentifier;
    if (ledgerRecord) {
        verification.downloadURL = ledgerRecord->url;
        verification.sha256 = ledgerRecord->sha256;
    } else {
        verification.downloadURL = fallbackURL;
        verification.checkedBy = checker;
    }
    co_return verification;
}

QCoro::Task<BundleAccess> JobChecks::checkWritable(QUrl bundle)
{
    auto probe = [bundle] { return probeBundleAccess(bundle); };
    co_return co_await runOffMain(std::move(probe));
}

QCoro::Task<void> JobChecks::removeQuarantine(QString path)
{
    auto remove = [path] { XattrQuarantineRemover().removeQuarantine(path); };
    co_await runOffMain(std::move(remove));
}

} // namespace quillmoss
