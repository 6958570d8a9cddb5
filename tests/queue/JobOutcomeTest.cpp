#include "queue/JobOutcome.h"

#include "platform/TrustStore.h"
#include "platform/XattrQuarantineRemover.h"
#include "queue/QueueLog.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/Printers.h"
#include "support/SealedExample.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace quillmoss::test {
namespace {

using Failure = SparkleInstall::Failure;
using namespace Qt::StringLiterals;

const QString team = u"ABCDE12345"_s;
const QString appID = u"com.example.job"_s;
const QUrl releaseNotes(u"https://example.com/notes.html"_s);

const char *const outcomeNames[] = {"updated",     "updatedItself",   "failed",  "alreadyCurrent",
                                    "separateApp", "sameAsInstalled", "missing", "needsPermission",
                                    "cancelled",   "deferred"};

const char *outcomeName(const JobResult &result)
{
    return outcomeNames[result.outcome.index()];
}

std::optional<QString> failedText(const JobResult &result)
{
    if (const auto *failed = std::get_if<JobResult::Failed>(&result.outcome))
        return failed->message;
    return std::nullopt;
}

UrlError urlError(UrlError::Code code, const QString &message)
{
    return UrlError{code, message, nullptr};
}

JobOutcome::BundleProbe answering(BundleAccess access)
{
    return [access](QUrl) -> QCoro::Task<BundleAccess> { co_return access; };
}

class JobOutcomeTest : public ModelFixture
{
protected:
    void SetUp() override { networkPath.current = NetworkPath::Report{true}; }

    // "Example" at 2.0 in a folder of its own, offering `offered` through `via`.
    AppRecord record(std::optional<QString> offered = u"3.0"_s, UpdateSource via = UpdateSource::sparkle)
    {
        AppRecord r = makeRecord(appID, std::move(offered), via, u"Example"_s);
        const QString bundle = systemRoot() + u"/Applications/Example.app"_s;
        EXPECT_TRUE(QDir().mkpath(bundle));
        r.app.path = QUrl::fromLocalFile(bundle);
        r.app.shortVersion = u"2.0"_s;
        if (via == UpdateSource::homebrew && r.update)
            r.update->homebrewToken = u"example"_s;
        return r;
    }

    // A sealed Example.app of `version` where the record's app lies.
    QString installed(const QString &version)
    {
        const QString folder = systemRoot() + u"/Applications"_s;
        QDir(folder + u"/Example.app"_s).removeRecursively();
        return sealedExample(folder, appID, version, team, trust);
    }

    JobOutcome outcome(JobOutcome::BundleProbe probe = &JobChecks::checkWritable)
    {
        return JobOutcome(*model, scanner, ledger, SystemPaths::fromEnvironment(), std::move(probe));
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    DownloadLedger ledger;
    const TrustStore trust{TrustStore::defaultFolder()};
};

TEST_F(JobOutcomeTest, FailuresBecomeOutcomesTextsAndReportCodes)
{
    const AppRecord sparkle = record();
    AppRecord withNotes = record();
    withNotes.update->releaseNotesURL = releaseNotes;
    const AppRecord cask = record(u"3.0"_s, UpdateSource::homebrew);
    const QUrl download = *sparkle.update->downloadURL;
    const QUrl caskDownload = *cask.update->downloadURL;
    const UpdateFailure blocked = Failure(Failure::Case::blockedByAppManagement);
    const QString prefix = u"Example couldn’t be updated. "_s;
    const QString yourself = u" You can download it yourself; macOS checks it when you open it."_s;
    const QString refused = u"The download didn’t match the developer’s signature, so Quillmoss didn’t install it."_s;
    const QString blockedText =
        u"macOS blocked this update. Turn on Quillmoss in Privacy & Security → App Management, then try again."_s;
    using Cask = std::optional<std::pair<QString, QString>>;

    // What the job knew and met: the old copy's team, what the bundle probe answers (nothing:
    // the real probe of a writable folder) and whether the network is up.
    struct Setting {
        std::optional<QString> previousTeam = {};
        std::optional<BundleAccess> probe = {};
        bool networkUp = true;
    };
    struct Expected {
        const char *outcome;
        std::optional<QString> text = {};
        std::optional<QString> category = {};
        std::optional<QString> detail = {};
        std::optional<QUrl> link = {};
        Cask cask = {};
    };
    const Setting plain;
    const QString failedChecks = u"failed_checks"_s;
    const QString offlineText =
        u"Example couldn’t be updated. You’re offline. Check your connection, then try again."_s;
    const QString owner =
        prefix + u"Example belongs to another user account or to macOS, so replacing it needs an admin password."_s;
    const Cask otherCask = Cask({u"example"_s, u"3.0"_s});
    const struct Case {
        const char *name;
        UpdateFailure error;
        AppRecord record;
        Setting setting;
        Expected expected;
    } cases[] = {
        {"App Management refusal, writable bundle",
         blocked,
         sparkle,
         plain,
         {"failed", prefix + u"App Management isn’t what stopped it: Quillmoss already has that permission."_s,
          u"install"_s, u"app_management"_s}},
        {"App Management blocking", blocked, sparkle, {{}, BundleAccess::blockedByAppManagement}, {"needsPermission"}},
        {"another owner",
         blocked,
         sparkle,
         {{}, BundleAccess::ownedByAnother},
         {"failed", owner, u"other_owner"_s, u"app_management"_s}},
        {"probe cannot tell",
         blocked,
         sparkle,
         {{}, BundleAccess::unknown},
         {"failed", prefix + blockedText, u"install"_s, u"app_management"_s}},
        {"version check with the permission hint, writable bundle",
         InstallError::verificationFailed(u"2.0"_s, u"3.0"_s, true),
         sparkle,
         plain,
         {"failed", prefix + u"The installer finished, but the app still reports 2.0 instead of 3.0."_s,
          u"version_mismatch"_s, u"unchanged"_s}},
        {"offline",
         urlError(UrlError::Code::notConnectedToInternet, u"No network."_s),
         sparkle,
         plain,
         {"failed", offlineText, u"offline"_s}},
        {"time-out while the network is down",
         urlError(UrlError::Code::timedOut, u"Timed out."_s),
         sparkle,
         {{}, {}, false},
         {"failed", offlineText, u"offline"_s}},
        {"time-out while the network is up",
         urlError(UrlError::Code::timedOut, u"Timed out."_s),
         sparkle,
         plain,
         {"failed", prefix + u"Timed out."_s, u"download"_s}},
        {"bad signature with a release-notes page",
         Failure(Failure::Case::badSignature),
         withNotes,
         plain,
         {"failed", prefix + refused + yourself, failedChecks, {}, releaseNotes}},
        {"bad signature without one",
         Failure(Failure::Case::badSignature),
         sparkle,
         plain,
         {"failed", prefix + refused + yourself, failedChecks, {}, download}},
        {"cask download holding another app",
         Failure::otherAppInDownload(u"Other"_s, true),
         cask,
         plain,
         {"failed", {}, failedChecks, u"other_app"_s, {}, otherCask}},
        {"cask with a different app, old developer known",
         Failure::differentApp(u"Other"_s),
         cask,
         {team},
         {"failed", {}, failedChecks, u"other_app"_s, {}, otherCask}},
        {"cask with a different app, old developer unknown",
         Failure::differentApp(u"Other"_s),
         cask,
         plain,
         {"failed", {}, failedChecks, u"other_app"_s, caskDownload}},
        {"app store",
         InstallError::appStoreFailed(u"The store refused."_s),
         sparkle,
         plain,
         {"failed", {}, u"app_store"_s}},
        {"new major app", Failure::newMajorApp(u"Example 3"_s), withNotes, plain, {"separateApp"}},
        {"missing", InstallError(InstallError::Case::appMissing), sparkle, plain, {"missing"}},
        {"deferred", InstallError::deferred(UpdatePolicy::DeferReason::setapp), sparkle, plain, {"deferred"}},
        {"same as installed", InstallError::sameAsInstalled(sparkle.app), cask, plain, {"sameAsInstalled"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        networkPath.current = NetworkPath::Report{c.setting.networkUp};
        JobOutcome decide = c.setting.probe ? outcome(answering(*c.setting.probe)) : outcome();
        const JobFacts job{appID, c.record, {c.setting.previousTeam, {}}};
        const JobResult result = settle(decide.failedJobResult(job, c.error, false));
        const Expected &expected = c.expected;
        EXPECT_EQ(result.id, appID);
        EXPECT_EQ(result.appName, u"Example"_s);
        EXPECT_EQ(result.usesHomebrew, c.record.update->via == UpdateSource::homebrew);
        EXPECT_STREQ(outcomeName(result), expected.outcome);
        if (expected.text) {
            EXPECT_EQ(failedText(result), expected.text);
        }
        EXPECT_EQ(result.failureReason, expected.category);
        EXPECT_EQ(result.failureDetail, expected.detail);
        EXPECT_EQ(result.manualDownloadURL, expected.link);
        EXPECT_EQ(result.mismatchedCask.has_value(), expected.cask.has_value());
        if (result.mismatchedCask && expected.cask) {
            EXPECT_EQ(result.mismatchedCask->token, expected.cask->first);
            EXPECT_EQ(result.mismatchedCask->version, expected.cask->second);
        }
        // The separate app's page: a direct download comes before its release notes.
        if (const auto *separate = std::get_if<JobResult::SeparateApp>(&result.outcome)) {
            EXPECT_EQ(separate->link, download);
        }
    }
}

TEST_F(JobOutcomeTest, CancellingThePasswordPromptIsTheUsersCancelAndAStoreFailureIsRemembered)
{
    const LogCapture log;
    JobOutcome decide = outcome();
    const JobResult dismissed = settle(
        decide.failedJobResult({appID, record(), {}}, InstallError(InstallError::Case::passwordCancelled), false));
    EXPECT_STREQ(outcomeName(dismissed), "cancelled");
    EXPECT_EQ(dismissed.failureReason, std::nullopt);
    EXPECT_TRUE(model->cancelledByUser().contains(appID));
    EXPECT_TRUE(log.contains(lcQueue(), QtCriticalMsg, u"Queue failed Example error="_s));

    const UpdateFailure store = InstallError::appStoreFailed(u"The store refused."_s);
    AppRecord built = record();
    built.update->buildVersion = u"300"_s;
    settle(decide.failedJobResult({appID, built, {}}, store, false));
    EXPECT_EQ(model->storeFallbacks().entries.value(appID), u"3.0|300"_s);
    EXPECT_EQ(StoreFallbacks::load(defaults), model->storeFallbacks()) << "saved at once";
    settle(decide.failedJobResult({u"com.example.other"_s, record(std::nullopt), {}}, store, false));
    EXPECT_EQ(model->storeFallbacks().entries.value(u"com.example.other"_s, u"unset"_s), u""_s);

    const JobResult cancelled = settle(decide.failedJobResult({appID, record(), {}}, store, true));
    EXPECT_STREQ(outcomeName(cancelled), "cancelled") << "a cancelled job is cancelled whatever the error";
}

TEST_F(JobOutcomeTest, AFinishedInstallThatLeftTheOldVersionFails)
{
    const LogCapture log;
    installed(u"2.0"_s);
    ledger.store(appID, {QUrl(u"https://example.com/fetched.zip"_s), u"ab12"_s});
    JobOutcome decide = outcome();
    const JobResult result = settle(decide.finishedJobResult({appID, record(), {team, {}}}, false, std::nullopt));
    EXPECT_EQ(failedText(result), u"Example was not updated. The version on disk is still 2.0."_s);
    EXPECT_EQ(result.failureReason, std::nullopt);
    EXPECT_EQ(result.failureDetail, std::nullopt);
    EXPECT_TRUE(log.contains(lcQueue(), QtCriticalMsg,
                             u"Install finished but on-disk bundle for Example was not upgraded (still 2.0)"_s));
    EXPECT_TRUE(ledger.take(appID)) << "a failed job leaves the download's record";

    QDir(systemRoot() + u"/Applications/Example.app"_s).removeRecursively();
    const JobResult gone = settle(decide.finishedJobResult({appID, record(), {}}, false, std::nullopt));
    EXPECT_EQ(failedText(gone), u"Example was not updated. The version on disk is still 2.0."_s)
        << "nothing read: the version the record knew";
}

TEST_F(JobOutcomeTest, ALandedInstallIsVerifiedFromTheDownloadItCameFrom)
{
    const LogCapture log;
    installed(u"3.0"_s);
    const DownloadLedger::Record fetched{QUrl(u"https://example.com/fetched.zip"_s), u"ab12"_s};
    ledger.store(appID, fetched);
    JobOutcome decide = outcome();
    const JobResult result = settle(decide.finishedJobResult({appID, record(), {team, {}}}, false, std::nullopt));
    const auto *updated = std::get_if<JobResult::Updated>(&result.outcome);
    ASSERT_TRUE(updated) << outcomeName(result);
    EXPECT_EQ(updated->app.shortVersion, u"3.0"_s);
    ASSERT_TRUE(updated->verification);
    EXPECT_TRUE(updated->verification->signatureValid);
    EXPECT_EQ(updated->verification->sameDeveloper, true);
    EXPECT_EQ(updated->verification->downloadURL, fetched.url);
    EXPECT_EQ(updated->verification->sha256, fetched.sha256);
    EXPECT_EQ(updated->verification->checkedBy, std::nullopt);
    EXPECT_FALSE(ledger.take(appID)) << "the landed job took the download's record";
    EXPECT_FALSE(log.contains(lcQueue(), QtCriticalMsg, u"did not verify"_s));

    // A copy whose seal no longer holds still counts as updated, but the log says so.
    QFile extra(systemRoot() + u"/Applications/Example.app/Contents/MacOS/extra"_s);
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    const JobResult broken = settle(decide.finishedJobResult({appID, record(), {team, {}}}, false, std::nullopt));
    ASSERT_TRUE(std::holds_alternative<JobResult::Updated>(broken.outcome));
    EXPECT_TRUE(log.contains(lcQueue(), QtCriticalMsg, u"Update for Example installed but did not verify: "_s));
}

TEST_F(JobOutcomeTest, AnAppThatReachedTheReleaseByItselfIsNotCreditedToHomebrew)
{
    const LogCapture log;
    installed(u"3.0"_s);
    JobOutcome decide = outcome();
    const AppRecord cask = record(u"3.0"_s, UpdateSource::homebrew);
    const JobResult result = settle(decide.finishedJobResult({appID, cask, {team, {}}}, true, std::nullopt));
    const auto *itself = std::get_if<JobResult::UpdatedItself>(&result.outcome);
    ASSERT_TRUE(itself) << outcomeName(result);
    ASSERT_TRUE(itself->verification);
    EXPECT_EQ(itself->verification->checkedBy, std::nullopt);
    EXPECT_EQ(itself->verification->downloadURL, std::nullopt);
    EXPECT_TRUE(result.usesHomebrew);
    EXPECT_TRUE(log.contains(lcQueue(), QtInfoMsg, u"Example reached the update itself after the install failed"_s));
}

TEST_F(JobOutcomeTest, OnlyAStrictlyVerifiedHomebrewCopyLosesItsQuarantineMark)
{
    const auto marked = [](const QString &path) {
        return ::getxattr(QFile::encodeName(path).constData(), XattrQuarantineRemover::attributeName, nullptr, 0) >= 0;
    };
    const AppRecord cask = record(u"3.0"_s, UpdateSource::homebrew);
    const struct Case {
        const char *name;
        std::optional<QString> previousTeam;
        bool reached;
        bool keepsMark;
    } cases[] = {
        {"same developer before and after", team, false, false},
        {"developer unknown before", std::nullopt, false, true},
        {"another developer before", u"ZZZZZ99999"_s, false, true},
        {"reached by itself", team, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString bundle = installed(u"3.0"_s);
        const QByteArray path = QFile::encodeName(bundle);
        if (::setxattr(path.constData(), XattrQuarantineRemover::attributeName, "0081;", 5, 0) != 0)
            GTEST_SKIP() << "this file system keeps no user attributes";
        JobOutcome decide = outcome();
        const JobResult result =
            settle(decide.finishedJobResult({appID, cask, {c.previousTeam, {}}}, c.reached, std::nullopt));
        EXPECT_FALSE(failedText(result));
        EXPECT_EQ(marked(bundle), c.keepsMark);
    }
}

} // namespace
} // namespace quillmoss::test
