#include "app/InstallLeftovers.h"
#include "backups/AppDataBackups.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackStore.h"
#include "download/UpdateSpace.h"
#include "platform/ProcessTable.h"
#include "platform/StaticCode.h"
#include "platform/TrustStore.h"
#include "platform/UserFolders.h"
#include "records/AppScanner.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/ChildMode.h"
#include "support/CodeSigner.h"
#include "support/Eventually.h"
#include "support/FakeArchiver.h"
#include "support/FakeClock.h"
#include "support/FakeFileCloner.h"
#include "support/FakePrivateSize.h"
#include "support/FakeProcessTable.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/InMemoryUserDefaults.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

dev_t deviceOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : 0;
}

// An update run in a child process that is killed at one point of it; afterwards the app's
// path must hold one whole bundle whose seal verifies.
class InstallCrashTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(store.createKey(u"maker"_s, SealAnchor::developer, u"ABCDE12345"_s)); }

    // A sealed Example of `version` in `folder`, with enough files that a copy takes a while.
    QString makeBundle(const QString &folder, const QString &version)
    {
        const QString bundle = AppBundleBuilder(u"Example"_s)
                                   .identifier(u"com.example.crash.install"_s)
                                   .shortVersion(version)
                                   .universalExecutable({AppBundleBuilder::MachArchitecture::X86_64,
                                                         AppBundleBuilder::MachArchitecture::Arm64})
                                   .build(folder);
        const QByteArray filler(16 * 1024, 'q');
        for (int i = 0; i < 200; ++i)
            writeFile(bundle + u"/Contents/Resources/data/%1"_s.arg(i), version.toUtf8() + filler);
        EXPECT_TRUE(CodeSigner::sign(bundle,
                                     {u"com.example.crash.install"_s, u"ABCDE12345"_s,
                                      u"Developer ID Application: Example Maker (ABCDE12345)"_s, false},
                                     store, u"maker"_s));
        return bundle;
    }

    // What the app's path holds: its version when its seal verifies, else "broken".
    QString installedVersion() const
    {
        const auto code = StaticCode::create(installed, store);
        if (!code || code->checkValidity() != CodeSignStatus::valid)
            return u"broken"_s;
        const AppScanner::Scanner scanner(SystemPaths(systemRoot()), testHome(), {});
        const std::optional<InstalledApp> app = scanner.readApp(QUrl::fromLocalFile(installed), true);
        return app ? app->shortVersion : u"unreadable"_s;
    }

    TrustStore store{TrustStore::defaultFolder()};
    QString installed = systemRoot() + u"/Applications/Example.app"_s;
    QString marker = testRoot() + u"/reached"_s;
};

} // namespace

TEST_F(InstallCrashTest, AKilledInstallLeavesOneWholeAppAtEachPoint)
{
    const QString download = testRoot() + u"/Example.zip"_s;
    ASSERT_TRUE(ArchiveBuilder()
                    .tree(makeBundle(testRoot() + u"/new"_s, u"2.0"_s), u"Example.app"_s)
                    .write(download, ArchiveBuilder::Format::zip));
    const struct {
        const char *point;
        QString left;
    } cases[] = {
        {"download", u"1.0"_s},
        {"unpack", u"1.0"_s},
        {"archive", u"1.0"_s},
        {"swap", u"2.0"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.point);
        QDir(installed).removeRecursively();
        makeBundle(systemRoot() + u"/Applications"_s, u"1.0"_s);
        QFile::remove(marker);

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(ownExecutable(),
                    {u"--quillmoss-install-crash"_s, installed, download,
                     testRoot() + u"/tmp-%1"_s.arg(QLatin1StringView(c.point)), QString::fromLatin1(c.point), marker});
        ASSERT_TRUE(child.waitForStarted());
        const bool reached =
            eventually([&] { return QFile::exists(marker) || child.state() == QProcess::NotRunning; }, 60s);
        ASSERT_TRUE(reached && QFile::exists(marker)) << "exit code " << child.exitCode();
        child.kill();
        child.waitForFinished();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(installedVersion(), c.left);
    }
}

TEST_F(InstallCrashTest, TheNextStartClearsWhatAnInstallKilledAtTheExchangeLeft)
{
    // A temporary folder on another volume makes the exchange go through a copy beside the app.
    QTemporaryDir otherVolume(u"/dev/shm/quillmoss-leftovers-XXXXXX"_s);
    const bool acrossVolumes = otherVolume.isValid() && deviceOf(otherVolume.path()) != deviceOf(testRoot());
    const QString temporary = acrossVolumes ? otherVolume.path() : testRoot() + u"/tmp"_s;
    const QString download = testRoot() + u"/Example.zip"_s;
    ASSERT_TRUE(ArchiveBuilder()
                    .tree(makeBundle(testRoot() + u"/new"_s, u"2.0"_s), u"Example.app"_s)
                    .write(download, ArchiveBuilder::Format::zip));
    makeBundle(systemRoot() + u"/Applications"_s, u"1.0"_s);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(ownExecutable(), {u"--quillmoss-install-crash"_s, installed, download, temporary, u"swap"_s, marker});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(eventually([&] { return QFile::exists(marker) || child.state() == QProcess::NotRunning; }, 60s));
    ASSERT_TRUE(QFile::exists(marker)) << "exit code " << child.exitCode();
    child.kill();
    child.waitForFinished();
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    const QDir applications(systemRoot() + u"/Applications"_s);
    const auto copies = [&] {
        return applications.entryList({u".quillmoss-new-*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System);
    };
    const auto workFolders = [&] { return QDir(temporary).entryList({u"quillmoss-*"_s}, QDir::Dirs); };
    const QString root = testHome() + u"/.local/share/Quillmoss/Rollback.noindex"_s;
    const auto staged = [&] { return QDir(root + u"/.staging"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot); };
    EXPECT_EQ(copies().size(), acrossVolumes ? 1 : 0);
    EXPECT_EQ(workFolders().size(), 1);
    EXPECT_EQ(staged().size(), 1);

    // The next start, as the model's launch clean-up runs it.
    InMemoryUserDefaults defaults;
    const UserFolders folders;
    FakeVolumeInfo volumes;
    FakeTreeCopier copier;
    const RollbackStore backups(defaults, folders, volumes, copier);
    FakePrivateSize sizes;
    FakeFileCloner cloner;
    FakeProcessTable noProcesses;
    FakeClock clock;
    UpdateSpace space;
    FakeArchiver zip;
    const AppDataBackups data(backups, folders, volumes, sizes, cloner, noProcesses, clock);
    PreviousVersionArchive archive({backups, data, defaults, space, zip, testRoot() + u"/no-defaults"_s, volumes, sizes,
                                    cloner, noProcesses, clock});
    const std::unique_ptr<ProcessTable> processes = ProcessTable::system();
    InstallLeftovers leftovers(backups, archive, *processes);
    QCoro::waitFor(leftovers.sweep({applications.path()}, temporary));

    EXPECT_EQ(installedVersion(), u"2.0"_s);
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_TRUE(staged().isEmpty());
    // The new version landed, so the copy of the old one is a kept version now.
    EXPECT_TRUE(QFileInfo::exists(root + u"/com.example.crash.install/1.0.zip"_s));
}
