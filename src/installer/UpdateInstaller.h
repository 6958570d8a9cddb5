#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"
#include "download/InstallError.h"
#include "download/InstallJob.h"
#include "download/SparkleInstallFailure.h"
#include "installer/BrewCommand.h"
#include "installer/BrewRunResult.h"
#include "installer/CaskToken.h"
#include "installer/HomebrewJob.h"
#include "installer/HomebrewServices.h"
#include "installer/InstallOptions.h"
#include "installer/InstallRoutes.h"
#include "installer/UpdateFailure.h"
#include "records/AppRecord.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

#include <QDateTime>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class AskpassSession;
class Clock;
class KeptVersions;
class SystemPaths;
namespace AppScanner {
class Scanner;
}

// The installer: routes an update by its source, runs brew for it, and tells from versions and
// tool output what happened. The model owns the one instance; its only state is the time of
// the last Homebrew metadata refresh.
struct UpdateInstaller {
    // Installs the offered update of one app by the route its source calls for, after refusing
    // what must not or cannot be installed and reserving the space it needs. Answers the app
    // as read from disk after a verified update, or nothing when nothing was installed here
    // (no update, or the App Store was opened on it). The app is reopened when it ran at the
    // start, and the reservation is gone, on every way out. Main thread.
    QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>> install(InstallRoutes routes, AppRecord record,
                                                                            InstallOptions options, InstallJob job);

    // One install's working values, which the routes and the verification share; it lives as
    // long as the install.
    struct Install;

    // How an install is checked once its route reported success. The Homebrew route's first
    // pass (and its direct-download fallback) answers a version not reached with the
    // reinstall pass; its final pass and every other route fail then.
    enum class Verification { homebrewFirstPass, homebrewFinal, otherRoutes };
    // Reads the app from disk again and answers it when the update's version was reached.
    // The caller ends the install afterwards, whatever the answer. Main thread.
    QCoro::Task<Result<InstalledApp, UpdateFailure>> verifyInstalledUpdate(Install &install, Verification form);

    // The Homebrew route: brew upgrades (or, in the reinstall pass, reinstalls) the cask with
    // the app quit and its previous version kept, then the identity check and the
    // verification. The first pass falls back on the direct download when brew is missing.
    // Main thread.
    QCoro::Task<Result<InstalledApp, UpdateFailure>> updateWithHomebrew(Install &install, bool reinstallPass);

    // Has the privileged helper update an App Store app in place with the app's own App Store
    // tool: quits the app, keeps the previous version when asked, turns the helper's phases
    // into progress and stage, and checks afterwards that the same developer's app is there
    // and that it changed. Cancellation reaches the helper until the store starts installing.
    // `appBytes`: the installed app's size from the space check (0 when unknown). Never reopens
    // the app. The record's update names the app in the store; `options` other than
    // keepPrevious play no part here. Main thread.
    static QCoro::Task<Result<void, UpdateFailure>>
    updateFromAppStore(InstallRoutes routes, AppRecord record, InstallOptions options, qint64 appBytes, InstallJob job);

    // Whether the installer can fetch and open this download itself: an https disk image or
    // zip archive. Anything else is left to the user's browser or to brew.
    static bool isDirectDownload(const QUrl &url);

    // Whether brew's output (with sudo's inside it) asks for a password.
    static bool needsPassword(const QString &output);
    // Whether a text is macOS refusing the change for lack of App Management permission.
    static bool isAppManagementDenial(const QString &output);
    // Whether brew stopped because the download was not what its cask records: another
    // checksum, or a download that the server refused or no longer has (404, 403, 410).
    static bool isDownloadProblem(const QString &output);
    // Whether brew's record points to an installed copy that is gone.
    static bool isMissingCopy(const QString &output);
    // What the user reads when brew failed to update the cask `token`, in the app language:
    // the known causes in words of our own, else brew's first "Error:" line as it is.
    static QString brewFailureText(const QString &output, const QString &token);
    // After a brew run whose output shows sudo at work: what became of the password that the
    // run's session gave, as an error when it was cancelled, refused or not an administrator's.
    static Result<void, InstallError> checkPasswordOutcome(const QString &output, AskpassSession &session);

    // The account that owns the Homebrew folder the brew at `brewPath` belongs to
    // (/opt/homebrew, else /usr/local/Homebrew, under the system root of `paths`).
    static std::optional<QString> homebrewOwner(const QString &brewPath, const SystemPaths &paths);

    // What a file's first four bytes say it is: a flat installer package ("xar!"), a zip
    // archive or a file too short or unreadable to tell, or something else (a disk image).
    enum class PackageProbe { package, other, zipOrUnreadable };
    static PackageProbe isInstallerPackage(const QString &path);

    // After an installer put something at `app`: fails with differentApp or renamedApp when
    // another bundle identifier (letter case aside) is there, with teamMismatch when the team
    // is not `previousTeam` any more (no previous team, no such test), after putting the copy
    // kept in `keptArchive` back. An unreadable app counts as the same app. Main thread.
    static QCoro::Task<Result<void, SparkleInstall::Failure>>
    verifyInstalledIdentity(const AppScanner::Scanner &scanner, KeptVersions &kept, QUrl app, QString bundleIdentifier,
                            std::optional<QString> previousTeam, std::optional<QUrl> keptArchive);

    // An item's identity at one moment, to tell whether an install touched it: its file
    // number under "NSFileSystemFileNumber" and its modification time (nanoseconds since
    // 1970) under "NSFileModificationDate"; a link is stamped as itself. Empty when the item
    // cannot be read, so two missing items have equal stamps.
    using FileStamp = QMap<QString, QVariant>;
    static FileStamp fileStamp(const QString &path);
    // Whether the bundle carries a developer's signature (a team) or Apple's at all; fails
    // closed. Reads the bundle off the main thread.
    static QCoro::Task<bool> hasDeveloperSignature(QUrl bundle);
    // This program's executable, links resolved; nothing when the system cannot say.
    static std::optional<QString> ownExecutablePath();

    // Runs one brew command of an update: serves sudo's password questions through the
    // command's askpass session, reports progress from brew's output and its partial download,
    // and ends a brew that has shown no sign of life for twenty minutes. A non-zero status is
    // an answer, not an error; the errors are a password service that cannot start, the
    // cancellation (brew and what it started are ended) and a brew that cannot be started.
    // Timers run on `clock`, which outlives the run.
    static QCoro::Task<Result<BrewRunResult, UpdateFailure>> runBrew(BrewCommand command, Clock &clock,
                                                                     CancelToken cancel = {});

    // Small questions to brew about one cask. A failed or refused query gives the empty answer.
    // Whether the download brew has cached for the cask is an installer package.
    static QCoro::Task<bool> cachedDownloadIsPackage(QString brewPath, QString token, Clock &clock);
    // The installer packages the cask names, in its order.
    static QCoro::Task<QStringList> caskPackages(QString brewPath, QString token, Clock &clock);
    // The cask's version as brew knows it.
    static QCoro::Task<std::optional<QString>> caskVersion(QString brewPath, QString token, Clock &clock);

    // The brew command sequences of one cask update. Main thread; brew runs without blocking
    // it. Every sequence refuses a token not of Homebrew's form with notActionable before it
    // builds a single argument.

    // When the last successful refresh of Homebrew's cask metadata ended: one refresh serves
    // every update for five minutes. Main thread only.
    std::optional<QDateTime> homebrewMetadataRefreshedAt;

    // `brew update`, unless a refresh succeeded less than 300 s ago. A failure is only logged.
    QCoro::Task<void> refreshHomebrewMetadata(QString brewPath, Clock &clock, CancelToken cancel = {});
    // Makes the local Homebrew know the cask version the catalogue offers, refreshing its
    // metadata once when it lists an older one: homebrewBehind when it still does. No check
    // when brew cannot tell its version.
    QCoro::Task<Result<void, UpdateFailure>> ensureHomebrewCurrent(QString brewPath, QString token,
                                                                   QString catalogVersion, Clock &clock,
                                                                   CancelToken cancel = {});

    // The file Homebrew downloaded for the cask: the last line of `brew --cache` that names an
    // existing item by its full path; nothing when none does.
    static QCoro::Task<Result<std::optional<QString>, UpdateFailure>>
    homebrewArtifact(QString brewPath, CaskToken token, qint64 expectedBytes, Clock &clock, CancelToken cancel = {});

    // Installs the cask's download inside the app when brew cannot finish: a flat package
    // through the privileged helper, anything else as an archive or disk image.
    static QCoro::Task<Result<void, UpdateFailure>> installHomebrewArtifact(HomebrewJob job, HomebrewServices services);

    struct CaskCommandFlags {
        // Start with the reinstall (the route's second pass).
        bool reinstall = false;
        // Start with the install: a copy taken over from outside Homebrew.
        bool install = false;
        // Hand the password session to brew from the first command on.
        bool useAskpass = false;
    };
    // Upgrades (or installs or reinstalls) the cask, with brew's known way around a copy it
    // has no record of or whose record points nowhere, then the in-app install of its download
    // or one more run with the password session.
    static QCoro::Task<Result<void, UpdateFailure>> runCaskCommand(HomebrewJob job, CaskCommandFlags flags,
                                                                   HomebrewServices services);

    // Has Homebrew download the cask and looks inside before anything is replaced: refuses
    // another developer's app, a version not published yet and the installed copy itself;
    // answers the app found when it is newer than the installed copy but short of `update`,
    // so the route expects that version; nothing to go on as planned.
    static QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>>
    checkHomebrewDownload(HomebrewJob job, AvailableUpdate update, HomebrewServices services);

    // Whether a Homebrew update left the installed copy exactly as it was: the same versions
    // read before and after, and the bundle and its Info.plist still the very files stamped
    // before brew ran.
    static bool isUntouchedByHomebrew(const InstalledApp &first, const AvailableUpdate &update,
                                      const InstalledApp &second, const InstalledApp &located,
                                      const FileStamp &bundleStamp, const FileStamp &plistStamp);

    // Where brew keeps its downloads, for brew run with `environment`.
    static QString homebrewCacheFolder(const QProcessEnvironment &environment);
    // The size of the newest partial download (a ".incomplete" file) in `folder` changed at or
    // after two seconds before `start`; nothing when there is none or the folder can't be read.
    static std::optional<qint64> newestPartialDownloadSize(const QString &folder, const QDateTime &start);
};

} // namespace quillmoss
