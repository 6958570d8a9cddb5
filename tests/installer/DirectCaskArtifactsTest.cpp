/*
 * Looks into cask archives and installs them over an app on disk, using real archives and bundles
 * but fakes for the network, the clock, running apps and kept versions. The fixture seals version
 * 1.0 of the app and wires the services; each test then builds an archive and hands it to
 * `DirectCaskArtifacts`. Results are read back from disk by scanning the app again, so they show
 * what was really installed. After success and failure alike, the temporary folder must be empty.
 */
#include "installer/DirectCaskArtifacts.h"
#include "download/BinaryDeltaPatcher.h"
#include "download/DownloadLedger.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "platform/BundleSwap.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/SevenZipDiskImageMounter.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"
#include "platform/XattrQuarantineRemover.h"
#include "records/AppScanner.h"
#include "support/ArchiveBuilder.h"
#include "support/Await.h"
#include "support/FakeClock.h"
#include "support/FakeHelperInstaller.h"
#include "support/FakeHttpClient.h"
#include "support/FakeKeptVersions.h"
#include "support/FakeNetworkPath.h"
#include "support/FakeRunningApps.h"
#include "support/FakeVolumeInfo.h"
#include "support/FakeWindowList.h"
#include "support/InMemoryUserDefaults.h"
#include "support/SealedExample.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// Sealed into each bundle and also passed to `peekApps()`, which uses it to pick the app out of
// the archive.
const QString identifier = u"com.example.Example"_s;

// "Example" 1.0 sealed by team ABCDE12345 in the system root's Applications, and the direct
// installer's services around it; the folder is writable, so the helper is never reached.
class DirectCaskArtifactsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = bundle(u"1.0"_s, u"ABCDE12345"_s, systemRoot() + u"/Applications"_s);
        // Has to exist before an install, and the tests later check that nothing is left in it.
        ASSERT_TRUE(QDir().mkpath(temporary));
    }

    // Builds a sealed Example bundle in `folder` and returns its path. Installed and new bundles
    // are sealed through the same `trust`, so they can differ in just version or team.
    QString bundle(const QString &version, const QString &team, const QString &folder)
    {
        return sealedExample(folder, identifier, version, team, trust);
    }

    // A zip holding "Example.app" of `version` sealed by `team`.
    QUrl zipOf(const QString &version, const QString &team)
    {
        // Team and version are part of the name, as in "new-ABCDE12345-2.0", so different builds
        // never share a folder.
        const QString folder = testRoot() + u"/new-"_s + team + u'-' + version;
        const QString built = bundle(version, team, folder);
        const QString zip = folder + u".zip"_s;
        EXPECT_TRUE(ArchiveBuilder().tree(built, u"Example.app"_s).write(zip, ArchiveBuilder::Format::zip));
        return QUrl::fromLocalFile(zip);
    }

    // Reads the bundle anew on each call, so it gives the version on disk at that moment. A bundle
    // that can't be read would make the dereference invalid.
    InstalledApp installed() const { return *scanner.readApp(QUrl::fromLocalFile(app), true); }

    // Filled by position, so the order of the entries must follow the members of
    // `InstallServices`. The parts are the fixture's own members, which have to live as long as
    // `artifacts`.
    SparkleInstall::InstallServices services()
    {
        // Accepts whatever it is given, so a refusal in these tests comes from another check.
        auto identity = [](QUrl, QString, std::optional<QString>,
                           std::optional<QUrl>) -> QCoro::Task<Result<void, SparkleInstall::Failure>> { co_return {}; };
        const SparkleInstall::AppProcesses processes{running, windows, clock};
        return {{http, clock, network, volumes},
                {paths, extractor, mounter},
                {processes, *swap, paths, coordinator},
                {processes, paths, coordinator, kept, defaults, identity},
                quarantine,
                facts,
                scanner,
                delta,
                ledger,
                temporary,
                {}};
    }

    TrustStore trust{TrustStore::defaultFolder()};
    QString app;
    QString temporary = testRoot() + u"/tmp"_s;
    // Declared before the mounter and the coordinator, which are built from it.
    SystemPaths paths{systemRoot()};
    FakeHttpClient http;
    FakeClock clock;
    FakeNetworkPath network;
    FakeVolumeInfo volumes;
    LibarchiveExtractor extractor{0};
    SevenZipDiskImageMounter mounter{paths, 0};
    FakeRunningApps running;
    FakeWindowList windows;
    std::unique_ptr<BundleSwap> swap = BundleSwap::system();
    FakeHelperInstaller helperInstaller;
    PrivilegedHelperCoordinator coordinator{systemRoot() + u"/Applications/Quillmoss.app"_s, paths, helperInstaller};
    FakeKeptVersions kept{testRoot() + u"/kept"_s};
    InMemoryUserDefaults defaults;
    XattrQuarantineRemover quarantine;
    SystemFacts facts;
    AppScanner::Scanner scanner{SystemPaths(systemRoot()), testHome(), {}};
    BinaryDeltaPatcher delta{std::nullopt};
    DownloadLedger ledger;
    // Must stay the last member: members are initialised in the order of declaration, and
    // `services()` uses nearly all of those above.
    DirectCaskArtifacts artifacts{services()};
};

} // namespace

// Peeking comes first and must leave the archive usable, as the same zip is installed afterwards.
TEST_F(DirectCaskArtifactsTest, PeeksIntoAndInstallsACaskZip)
{
    const QUrl zip = zipOf(u"2.0"_s, u"ABCDE12345"_s);

    const std::optional<SparkleInstall::AppsInFolder> peeked = settle(artifacts.peekApps(zip, identifier));
    ASSERT_TRUE(peeked);
    // `app` is the bundle with the wanted identifier, while `apps` lists what the archive holds;
    // here both describe the single Example.app.
    ASSERT_TRUE(peeked->app);
    EXPECT_EQ(peeked->app->shortVersion, u"2.0"_s);
    ASSERT_EQ(peeked->apps.size(), 1);
    EXPECT_EQ(peeked->apps.first().fileName, u"Example.app"_s);
    EXPECT_EQ(peeked->apps.first().teamID, u"ABCDE12345"_s);

    QList<UpdateStage> stages;
    const Result<void, UpdateFailure> done = settle(
        artifacts.installArchive(zip, installed(), true, {}, [&stages](UpdateStage stage) { stages.append(stage); }));
    ASSERT_TRUE(done) << localizedDescription(done.error(), QLocale(QLocale::English)).toStdString();
    // Scanned again after the install, so this is the version now in Applications.
    EXPECT_EQ(installed().shortVersion, u"2.0"_s);
    EXPECT_EQ(stages, QList<UpdateStage>{UpdateStage::installing});
    QStringList steps;
    // Only the first word of each recorded call is compared. The old version has to be archived
    // and a snapshot taken before the commit.
    for (const QString &call : kept.calls())
        steps.append(call.section(u' ', 0, 0));
    EXPECT_EQ(steps, (QStringList{u"archive"_s, u"snapshot"_s, u"commit"_s}));
    EXPECT_TRUE(QDir(temporary).isEmpty());
}

// The new bundle is properly sealed, but by a team other than the installed app's. The install
// must stop before the app is touched.
TEST_F(DirectCaskArtifactsTest, AnotherTeamsBundleFailsAsTheQueueKnowsFailuresAndLeavesTheAppAlone)
{
    const Result<void, UpdateFailure> done =
        settle(artifacts.installArchive(zipOf(u"2.0"_s, u"ZZZZZ99999"_s), installed(), false, {}, {}));
    ASSERT_FALSE(done);
    // The error arrives as a `SparkleInstall::Failure` inside `UpdateFailure`, and not as an
    // `InstallError` or plain text, so its kind can still be told.
    const auto *failure = std::get_if<SparkleInstall::Failure>(&done.error());
    ASSERT_NE(failure, nullptr) << localizedDescription(done.error(), QLocale(QLocale::English)).toStdString();
    EXPECT_EQ(failure->kind, SparkleInstall::Failure::Case::teamMismatch);
    EXPECT_EQ(installed().shortVersion, u"1.0"_s);
    EXPECT_TRUE(QDir(temporary).isEmpty());
}

// A file that can't be opened as an archive gives an empty answer rather than an error, and leaves
// nothing behind in the temporary folder.
TEST_F(DirectCaskArtifactsTest, PeekAnswersNothingForAFileThatIsNoArchive)
{
    const QString file = testRoot() + u"/notes.txt"_s;
    writeFile(file, "plain text, no archive");
    EXPECT_FALSE(settle(artifacts.peekApps(QUrl::fromLocalFile(file), identifier)));
    EXPECT_TRUE(QDir(temporary).isEmpty());
}
