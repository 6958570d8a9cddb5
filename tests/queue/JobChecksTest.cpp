#include "queue/JobChecks.h"

#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/ModelFixture.h"
#include "support/Printers.h"
#include "support/ScopedEnv.h"
#include "support/SealedExample.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

using Failure = SparkleInstall::Failure;
using namespace Qt::StringLiterals;

const QString team = u"ABCDE12345"_s;
const QString appID = u"com.example.reach"_s;

class JobChecksTest : public ModelFixture
{
protected:
    // A sealed Example.app of `version` in a folder of its own under the test's applications.
    QString example(const QString &folder, const QString &version, const QString &identifier = appID,
                    const QString &signingTeam = team)
    {
        const QString where = systemRoot() + u"/Applications/"_s + folder;
        EXPECT_TRUE(QDir().mkpath(where));
        return sealedExample(where, identifier, version, signingTeam, trust);
    }

    // Offering 3.0 of the app at `bundle`, installed as 2.0.
    static AppRecord offering(const QString &bundle, std::optional<QString> offered = u"3.0"_s)
    {
        AppRecord record = makeRecord(appID, std::move(offered));
        record.app.path = QUrl::fromLocalFile(bundle);
        record.app.shortVersion = u"2.0"_s;
        return record;
    }

    std::optional<InstalledApp> read(const QString &bundle) const
    {
        return scanner.readApp(QUrl::fromLocalFile(bundle), false);
    }

    const TrustStore trust{TrustStore::defaultFolder()};
};

// The stand-in tools ship with the sources, two folders above this file.
QString sourceFile(const QString &relative)
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(u"../../"_s + relative);
}

TEST_F(JobChecksTest, AFailedInstallCountsAsReachedOnlyForAnIntactCopyOfTheOfferedRelease)
{
    const auto model = makeModel();
    const QString atOffered = example(u"offered"_s, u"3.0"_s, u"COM.Example.Reach"_s);
    const QString atOld = example(u"old"_s, u"2.0"_s);
    const QString otherApp = example(u"other"_s, u"3.0"_s, u"com.example.other"_s);
    const UpdateFailure download = Failure(Failure::Case::download);

    const struct Case {
        const char *name;
        std::optional<UpdateFailure> error;
        bool cancelled;
        QString bundle;
        std::optional<QString> offered;
        std::optional<QString> expectedTeam;
        bool reached;
    } cases[] = {
        {"download failure, offered version on disk, id in another case, same team", download, false, atOffered,
         u"3.0"_s, team, true},
        {"no team expected", download, false, atOffered, u"3.0"_s, std::nullopt, true},
        {"team mismatch at the offered version", Failure::teamMismatch(u"Someone"_s), false, atOffered, u"3.0"_s,
         std::nullopt, false},
        {"bad signature at the offered version", Failure(Failure::Case::badSignature), false, atOffered, u"3.0"_s,
         std::nullopt, false},
        {"cancelled by the user", download, true, atOffered, u"3.0"_s, team, false},
        {"no error", std::nullopt, false, atOffered, u"3.0"_s, team, false},
        {"nothing offered", download, false, atOffered, std::nullopt, team, false},
        {"old version on disk", download, false, atOld, u"3.0"_s, team, false},
        {"another team expected", download, false, atOffered, u"3.0"_s, u"ZZZZZ99999"_s, false},
        {"another app at the path", download, false, otherApp, u"3.0"_s, team, false},
        {"nothing readable", download, false, systemRoot() + u"/Applications/Gone.app"_s, u"3.0"_s, team, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settle(JobChecks::reachedUpdateDespiteError(c.error, c.cancelled, offering(c.bundle, c.offered),
                                                              *model, scanner, c.expectedTeam)),
                  c.reached);
    }
}

TEST_F(JobChecksTest, AReturnedInstallLandedWhenTheDiskIsNotBehindTheOfferOrTheInstaller)
{
    InstalledApp reported;
    reported.bundleIdentifier = appID;
    reported.shortVersion = u"2.1"_s;

    const struct Case {
        const char *name;
        std::optional<QString> diskVersion; // nothing: the bundle cannot be read
        std::optional<QString> offered;
        std::optional<InstalledApp> reported;
        bool landed;
    } cases[] = {
        {"disk 2.0, reported 2.1", u"2.0"_s, u"3.0"_s, reported, false},
        {"disk 2.1, reported 2.1", u"2.1"_s, u"3.0"_s, reported, true},
        {"disk 2.2, reported 2.1", u"2.2"_s, u"3.0"_s, reported, true},
        {"disk 3.0, reported 2.1", u"3.0"_s, u"3.0"_s, reported, true},
        {"disk 3.0, nothing reported", u"3.0"_s, u"3.0"_s, std::nullopt, true},
        {"disk 2.2, nothing reported", u"2.2"_s, u"3.0"_s, std::nullopt, false},
        {"nothing offered", u"2.0"_s, std::nullopt, reported, true},
        {"an empty offered version", u"2.0"_s, u""_s, std::nullopt, true},
        {"unreadable bundle", std::nullopt, u"3.0"_s, reported, false},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = u"landed%1"_s.arg(index++);
        const QString bundle = c.diskVersion ? example(folder, *c.diskVersion)
                                             : systemRoot() + u"/Applications/"_s + folder + u"/Example.app"_s;
        const std::optional<InstalledApp> fresh = read(bundle);
        ASSERT_EQ(fresh.has_value(), c.diskVersion.has_value());
        EXPECT_EQ(JobChecks::installLanded(fresh, offering(bundle, c.offered), c.reported), c.landed);
    }
}

TEST_F(JobChecksTest, VerificationRecordsWhatTheNewCopyAndTheDownloadShow)
{
    const QString inspect = QCoreApplication::applicationDirPath() + u"/quillmoss-inspect"_s;
    ASSERT_TRUE(QFileInfo(inspect).isExecutable()) << "build quillmoss-inspect first";
    const ScopedEnv inspectTool("QUILLMOSS_INSPECT", inspect);
    SystemPaths paths = SystemPaths::fromEnvironment();
    ASSERT_TRUE(paths.setToolPath(Tool::Spctl, sourceFile(u"dev/tools/spctl"_s)));

    const std::optional<InstalledApp> sealed = read(example(u"sealed"_s, u"3.0"_s));
    const QString unsealedPath = AppBundleBuilder(u"Example"_s)
                                     .identifier(appID)
                                     .shortVersion(u"3.0"_s)
                                     .build(systemRoot() + u"/Applications/unsealed"_s);
    const std::optional<InstalledApp> unsealed = read(unsealedPath);
    const QString tamperedPath = example(u"tampered"_s, u"3.0"_s);
    QFile extra(tamperedPath + u"/Contents/MacOS/extra"_s);
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    const std::optional<InstalledApp> tampered = read(tamperedPath);
    ASSERT_TRUE(sealed && unsealed && tampered);

    const QUrl fetched(u"https://example.com/Example-3.0.zip"_s);
    const QUrl offered(u"https://example.com/offered.zip"_s);
    const DownloadLedger::Record ledger{fetched, u"ab12"_s};
    const SigningIdentity before{team, u"Example Maker"_s};
    const auto verify = [&](const InstalledApp &app, const QString &expectedID, const SigningIdentity &previous,
                            const std::optional<DownloadLedger::Record> &record,
                            const std::optional<QString> &checker) {
        return settle(JobChecks::buildJobVerification(app, expectedID, previous, record, offered, checker, paths));
    };

    UpdateVerification expected;
    expected.signatureValid = true;
    expected.sameBundleID = true;
    expected.gatekeeperAccepted = false; // a developer seal without notarization
    expected.notarized = false;
    expected.teamID = team;
    expected.signerName = u"Example Maker"_s;
    expected.downloadURL = fetched;
    expected.sha256 = u"ab12"_s;
    EXPECT_EQ(verify(*sealed, appID, {}, ledger, std::nullopt), expected) << "no previous team: no verdict on it";

    UpdateVerification same = expected;
    same.sameDeveloper = true;
    same.previousTeamID = team;
    same.previousSignerName = u"Example Maker"_s;
    EXPECT_EQ(verify(*sealed, appID, before, ledger, u"Homebrew"_s), same) << "a ledger record wins over a checker";

    UpdateVerification otherTeam = verify(*sealed, appID, {u"ZZZZZ99999"_s, std::nullopt}, ledger, std::nullopt);
    EXPECT_EQ(otherTeam.sameDeveloper, false);
    EXPECT_EQ(otherTeam.previousTeamID, u"ZZZZZ99999"_s);

    const UpdateVerification bare = verify(*unsealed, appID, before, ledger, std::nullopt);
    EXPECT_FALSE(bare.signatureValid);
    EXPECT_EQ(bare.sameDeveloper, false);
    EXPECT_EQ(bare.teamID, std::nullopt);
    EXPECT_EQ(bare.gatekeeperAccepted, false);

    const UpdateVerification broken = verify(*tampered, appID, before, ledger, std::nullopt);
    EXPECT_FALSE(broken.signatureValid);
    EXPECT_EQ(broken.gatekeeperAccepted, false);

    EXPECT_FALSE(verify(*sealed, appID.toUpper(), before, ledger, std::nullopt).sameBundleID)
        << "the bundle id is compared exactly";

    const UpdateVerification homebrew = verify(*sealed, appID, before, std::nullopt, u"Homebrew"_s);
    EXPECT_EQ(homebrew.checkedBy, u"Homebrew"_s);
    EXPECT_EQ(homebrew.sha256, std::nullopt);
    EXPECT_EQ(homebrew.downloadURL, offered);
}

TEST_F(JobChecksTest, ReadsTheOldCopysSignerAndProbesTheBundle)
{
    const QString bundle = example(u"identity"_s, u"2.0"_s);
    EXPECT_EQ(settle(JobChecks::readSigningIdentity(QUrl::fromLocalFile(bundle))),
              (SigningIdentity{team, u"Example Maker"_s}));
    const QString plain = AppBundleBuilder(u"Example"_s).build(systemRoot() + u"/Applications/plain"_s);
    EXPECT_EQ(settle(JobChecks::readSigningIdentity(QUrl::fromLocalFile(plain))), SigningIdentity{});

    EXPECT_EQ(settle(JobChecks::checkWritable(QUrl::fromLocalFile(bundle))), BundleAccess::writable);
    EXPECT_EQ(QDir(bundle).entryList(QDir::Files | QDir::Hidden), QStringList()) << "the probe leaves nothing";
}

TEST(JobChecks, IdentityAndSignatureFailuresAreTheFailedChecks)
{
    for (int kind = 0; kind <= int(Failure::Case::noDeveloperSignature); ++kind) {
        const UpdateFailure failure = Failure(Failure::Case(kind));
        EXPECT_EQ(JobChecks::isIdentityOrSignatureFailure(failure),
                  QuillmossModel::failureCategory(failure) == u"failed_checks"_s)
            << kind;
    }
    EXPECT_FALSE(JobChecks::isIdentityOrSignatureFailure(UpdateFailure(InstallError(InstallError::Case::stalled))));
}

} // namespace
} // namespace quillmoss::test
