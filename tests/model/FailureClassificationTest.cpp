#include "support/ModelFixture.h"

#include <memory>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;
using Failure = SparkleInstall::Failure;

class FailureClassification : public ModelFixture
{
protected:
    // Runs the offline test until it answers, moving the fake clock a little at a time.
    std::optional<bool> offline(QuillmossModel &model, const UpdateFailure &failure)
    {
        std::optional<bool> answer;
        auto run = [&]() -> QCoro::Task<void> { answer = co_await model.isOfflineFailure(failure); };
        const QCoro::Task<void> task = run();
        for (int step = 0; step < 30 && !answer; ++step) {
            drainEvents();
            if (!answer)
                clock.advance(100ms);
        }
        return answer;
    }
};

UrlError urlError(UrlError::Code code, std::shared_ptr<const UrlError> underlying = nullptr)
{
    return UrlError{code, QStringLiteral("The request failed."), std::move(underlying)};
}

TEST_F(FailureClassification, CategoriesAndReasonsAreFixedCodes)
{
    const struct {
        const char *name;
        UpdateFailure failure;
        const char *category;
        std::optional<const char *> reason;
    } cases[] = {
        {"download", Failure(Failure::Case::download), "download", std::nullopt},
        {"http 404", Failure::httpStatus(404), "download", std::nullopt},
        {"unpack", Failure::unpackFailed(QStringLiteral("404 not found")), "unpack", std::nullopt},
        {"install text", Failure::installFailed(QStringLiteral("mv: Permission denied")), "install", "permission"},
        {"blocked", Failure(Failure::Case::blockedByAppManagement), "install", "app_management"},
        {"renamed", Failure::renamedApp(QStringLiteral("X")), "failed_checks", "renamed"},
        {"different", Failure::differentApp(QStringLiteral("X")), "failed_checks", "other_app"},
        {"other in download", Failure::otherAppInDownload(QStringLiteral("X"), true), "failed_checks", "other_app"},
        {"package team", Failure::packageFromOtherTeam(QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("A")),
         "failed_checks", "package_team"},
        {"unsigned", Failure(Failure::Case::unsigned_), "failed_checks", std::nullopt},
        {"not writable", Failure::notWritable(QStringLiteral("/Applications")), "not_writable", std::nullopt},
        {"still open", Failure::appStillRunning(QStringLiteral("X")), "app_open", std::nullopt},
        {"apple silicon", Failure(Failure::Case::needsAppleSilicon), "incompatible", std::nullopt},
        {"package", Failure::packageInImage(QUrl::fromLocalFile(QStringLiteral("/tmp/a.pkg"))), "installer_package",
         std::nullopt},
        {"separate app", Failure::newMajorApp(QStringLiteral("X")), "other", std::nullopt},
        {"brew checksum", InstallError::brewFailed(QStringLiteral("Error: SHA256 mismatch")), "homebrew", "checksum"},
        {"brew sudo", InstallError::brewFailed(QStringLiteral("sudo: 3 incorrect tries")), "homebrew", "needs_admin"},
        {"brew password before 404", InstallError::brewFailed(QStringLiteral("404; Password:")), "homebrew",
         "needs_admin"},
        {"brew not permitted", InstallError::brewFailed(QStringLiteral("Operation not permitted")), "homebrew",
         "app_management"},
        {"brew curl", InstallError::brewFailed(QStringLiteral("curl: (28) Timeout")), "homebrew", "download"},
        {"brew quarantine", InstallError::brewFailed(QStringLiteral("Quarantine failed")), "homebrew", "gatekeeper"},
        {"brew unknown", InstallError::brewFailed(QStringLiteral("Error: odd")), "homebrew", "other"},
        {"brew behind", InstallError::homebrewBehind(QStringLiteral("2"), QStringLiteral("1")), "homebrew",
         "brew_behind"},
        {"not published", InstallError::notPublished(QStringLiteral("2"), QStringLiteral("1")), "version_mismatch",
         "not_published"},
        {"store", InstallError::appStoreFailed(QStringLiteral("404")), "app_store", std::nullopt},
        {"space", InstallError::notEnoughSpace(2, 1), "no_space", std::nullopt},
        {"password", InstallError(InstallError::Case::needsPassword), "password", std::nullopt},
        {"cancelled", InstallError(InstallError::Case::cancelled), "other", std::nullopt},
        {"offline", urlError(UrlError::Code::notConnectedToInternet), "offline", std::nullopt},
        {"offline beneath",
         urlError(UrlError::Code::other, std::make_shared<const UrlError>(urlError(UrlError::Code::dataNotAllowed))),
         "offline", std::nullopt},
        {"timed out", urlError(UrlError::Code::timedOut), "download", std::nullopt},
        {"anything else", OtherFailure{QStringLiteral("No space left on device")}, "other", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QuillmossModel::failureCategory(c.failure), QString::fromLatin1(c.category)) << c.name;
        const auto reason = QuillmossModel::failureReason(c.failure, QStringLiteral("1.9"));
        EXPECT_EQ(reason, c.reason ? std::optional(QString::fromLatin1(*c.reason)) : std::nullopt) << c.name;
    }
}

TEST_F(FailureClassification, AVersionMismatchSaysWhereTheInstallLanded)
{
    const struct {
        const char *installed;
        const char *expected;
        const char *reason;
    } cases[] = {
        {"1.9", "2.1", "unchanged"},
        {"2.0", "2.1", "landed_older"},
        {"3.0", "2.1", "landed_other"},
    };
    for (const auto &c : cases) {
        const UpdateFailure failure =
            InstallError::verificationFailed(QString::fromLatin1(c.installed), QString::fromLatin1(c.expected), false);
        EXPECT_EQ(QuillmossModel::failureReason(failure, QStringLiteral("1.9")), QString::fromLatin1(c.reason))
            << c.installed;
        EXPECT_EQ(QuillmossModel::failureCategory(failure), QStringLiteral("version_mismatch"));
    }
}

TEST_F(FailureClassification, AppManagementFailuresAreRefusalsNotPasswordRequests)
{
    const auto model = makeModel();
    const struct {
        const char *name;
        UpdateFailure failure;
        bool appManagement;
    } cases[] = {
        {"hinted mismatch", InstallError::verificationFailed(QStringLiteral("1"), QStringLiteral("2"), true), true},
        {"plain mismatch", InstallError::verificationFailed(QStringLiteral("1"), QStringLiteral("2"), false), false},
        {"brew refused", InstallError::brewFailed(QStringLiteral("mv: Operation not permitted")), true},
        {"brew asks for a password",
         InstallError::brewFailed(QStringLiteral("sudo: a password is required; Operation not permitted")), false},
        {"blocked install", Failure(Failure::Case::blockedByAppManagement), true},
        {"install refused", Failure::installFailed(QStringLiteral("Couldn't be modified")), true},
        {"store refused", InstallError::appStoreFailed(QStringLiteral("Not authorized")), true},
        {"other refused", OtherFailure{QStringLiteral("Permission denied")}, true},
        {"download", Failure(Failure::Case::download), false},
        {"offline", urlError(UrlError::Code::notConnectedToInternet), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(model->isAppManagementFailure(c.failure), c.appManagement) << c.name;
}

TEST_F(FailureClassification, OfflineIsCertainFromTheCodeAndOtherwiseAskedOfTheNetworkPath)
{
    const auto model = makeModel();
    const struct {
        const char *name;
        UpdateFailure failure;
        std::optional<bool> path; // what the path reports when asked; nothing: it never reports
        bool offline;
        bool asksPath;
    } cases[] = {
        {"not connected", urlError(UrlError::Code::notConnectedToInternet), true, true, false},
        {"timed out, path down", urlError(UrlError::Code::timedOut), false, true, true},
        {"timed out, path up", urlError(UrlError::Code::timedOut), true, false, true},
        {"timed out, path silent", urlError(UrlError::Code::timedOut), std::nullopt, true, true},
        {"brew cannot resolve, path down",
         InstallError::brewFailed(QStringLiteral("curl: (6) Could not resolve host: example.com")), false, true, true},
        {"store offline text, path up",
         InstallError::appStoreFailed(QStringLiteral("You are not connected to the Internet.")), true, false, true},
        {"other text, path down", OtherFailure{QStringLiteral("No route to host")}, false, true, true},
        {"no sign", Failure(Failure::Case::download), false, false, false},
        {"refused elsewhere", urlError(UrlError::Code::other), false, false, false},
    };
    for (const auto &c : cases) {
        networkPath.current.reset();
        if (c.path)
            networkPath.current = NetworkPath::Report{*c.path};
        const int asked = networkPath.monitorsMade();
        EXPECT_EQ(offline(*model, c.failure), c.offline) << c.name;
        EXPECT_EQ(networkPath.monitorsMade() - asked, c.asksPath ? 1 : 0) << c.name;
        EXPECT_EQ(networkPath.liveMonitors(), 0) << c.name;
    }
}

TEST_F(FailureClassification, ASilentPathCountsAsDownOnlyAfterTwoSeconds)
{
    const auto model = makeModel();
    std::optional<bool> answer;
    auto run = [&]() -> QCoro::Task<void> {
        answer = co_await model->isOfflineFailure(urlError(UrlError::Code::cannotFindHost));
    };
    const QCoro::Task<void> task = run();
    clock.advance(1900ms);
    drainEvents();
    EXPECT_FALSE(answer);
    clock.advance(100ms);
    drainEvents();
    EXPECT_EQ(answer, true);
}

} // namespace
} // namespace quillmoss::test
