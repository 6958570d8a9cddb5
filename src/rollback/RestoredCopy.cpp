#include "rollback/RestoredCopy.h"

#include "core/Async.h"
#include "platform/SigningFacts.h"
#include "queue/JobChecks.h"
#include "records/AppScanner.h"

namespace quillmoss {

QCoro::Task<std::optional<RestoredCopy::Checked>> RestoredCopy::check(QUrl bundle, QString bundleID,
                                                                      std::optional<QString> previousTeam,
                                                                      const AppScanner::Scanner &scanner,
                                                                      bool followBetaChannels, SystemPaths paths)
{
    const AppScanner::Scanner *reader = &scanner;
    auto read = [reader, bundle, followBetaChannels] { return reader->readApp(bundle, followBetaChannels); };
    const std::optional<InstalledApp> app = co_await runOffMain(std::move(read));
    if (!app)
        co_return std::nullopt;
    SigningIdentity previous;
    previous.teamIdentifier = std::move(previousTeam);
    // No download to name: the copy came from the store.
    std::optional<DownloadLedger::Record> noRecord;
    std::optional<QUrl> noURL;
    std::optional<QString> noChecker;
    UpdateVerification verification =
        co_await JobChecks::buildJobVerification(*app, std::move(bundleID), std::move(previous), std::move(noRecord),
                                                 std::move(noURL), std::move(noChecker), std::move(paths));
    co_return Checked{*app, std::move(verification)};
}

bool RestoredCopy::passes(const UpdateVerification &verification)
{
    return verification.signatureValid && verification.sameBundleID && verification.sameDeveloper.value_or(true)
           && verification.gatekeeperAccepted.value_or(true);
}

QCoro::Task<std::optional<QString>> RestoredCopy::teamIdentifier(QUrl bundle)
{
    auto read = [bundle] { return SigningFacts::teamIdentifier(bundle); };
    co_return co_await runOffMain(std::move(read));
}

} // namespace quillmoss
