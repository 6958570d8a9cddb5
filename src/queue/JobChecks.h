#pragma once

#include "download/DownloadLedger.h"
#include "download/SparkleInstallFailure.h"
#include "download/UpdateVerification.h"
#include "installer/UpdateFailure.h"
#include "platform/SystemPaths.h"
#include "records/AppRecord.h"
#include "records/BundleAccess.h"
#include "records/InstalledApp.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class QuillmossModel;

namespace AppScanner {
class Scanner;
}

// Who signed the copy of an app that an update is about to replace.
struct SigningIdentity {
    std::optional<QString> teamIdentifier;
    std::optional<QString> signerName;

    friend bool operator==(const SigningIdentity &, const SigningIdentity &) = default;
};

// The checks an update job runs around its install: who signed the old copy, whether the new
// version really is on disk, what can be said about the new copy's signature, whether the
// bundle can be written and the quarantine mark of what Homebrew placed. The coroutines do
// their blocking reads on the thread pool and answer on the caller's thread; nothing here
// fails its caller.
class JobChecks
{
public:
    static QCoro::Task<SigningIdentity> readSigningIdentity(QUrl app);

    // A direct install's failure that says the download is not what the installed app's
    // developer signed, or not this app at all.
    static bool isIdentityOrSignatureFailure(const UpdateFailure &failure);

    // Whether an install that failed left the app at the offered release anyway (its own
    // updater may have got there first). Never for a job the user cancelled (`cancelled`, the
    // job's task or the user), nor when the failure doubts the download's identity: that copy
    // must not count as the update. `expectedTeam`, when given, must sign the copy on disk.
    // The model gives the beta-channel setting, read before the first suspension.
    static QCoro::Task<bool> reachedUpdateDespiteError(std::optional<UpdateFailure> error, bool cancelled,
                                                       AppRecord record, const QuillmossModel &model,
                                                       const AppScanner::Scanner &scanner,
                                                       std::optional<QString> expectedTeam);

    // Whether an install that returned left the new version on disk: `fresh` is the bundle
    // read after the install, `reported` the app the installer answered. A copy short of the
    // offered version still counts when it is not older than what the installer reported, as
    // an offer's version can run ahead of what the app calls itself.
    static bool installLanded(const std::optional<InstalledApp> &fresh, const AppRecord &record,
                              const std::optional<InstalledApp> &reported);

    // The verification record of the app now installed. The ledger record, when the download
    // was ours, names the file that was checked; otherwise `fallbackURL` and `checker` (the
    // installer that checked it) do. Gatekeeper is asked through the spctl of `paths`.
    static QCoro::Task<UpdateVerification>
    buildJobVerification(InstalledApp app, QString expectedBundleID, SigningIdentity previous,
                         std::optional<DownloadLedger::Record> ledgerRecord, std::optional<QUrl> fallbackURL,
                         std::optional<QString> checker, SystemPaths paths = SystemPaths::fromEnvironment());

    static QCoro::Task<BundleAccess> checkWritable(QUrl bundle);
    // Best effort: what cannot be cleared is left as it is.
    static QCoro::Task<void> removeQuarantine(QString path);
};

} // namespace quillmoss
