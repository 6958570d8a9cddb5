#pragma once

#include "DownloadFixture.h"
#include "InstalledHelper.h"
#include "app/BackupKeptVersions.h"
#include "backups/AppDataBackups.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "download/BinaryDeltaPatcher.h"
#include "download/DownloadLedger.h"
#include "download/SparkleInstallServices.h"
#include "download/UpdateSpace.h"
#include "platform/Archiver.h"
#include "platform/BundleSwap.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/RunningApps.h"
#include "platform/SevenZipDiskImageMounter.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"
#include "platform/UserFolders.h"
#include "platform/XattrQuarantineRemover.h"
#include "records/AppScanner.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"
#include "support/FakeBundleReplacer.h"
#include "support/FakeFileCloner.h"
#include "support/FakePrivateSize.h"
#include "support/FakeProcessTable.h"
#include "support/FakeRestoreFallbacks.h"
#include "support/FakeTools.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeWindowList.h"
#include "support/InMemoryUserDefaults.h"
#include "support/SigningKey.h"
#include "support/TestEnvironment.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillmoss::test {

// The direct install end to end: "Example" 1.0 sealed by team ABCDE12345 in the system root's
// Applications, updates served by the loopback server, the real backup store in the test's
// home (zipping with bsdtar), the test helper installed and running, the work folders in the
// test's own temporary folder, and a delta tool in the program bundle "Quillmoss.app" of the
// test's folder that copies the installed bundle, sets the version the patch names and seals
// the copy again.
class DirectInstallFixture : public DownloadFixture
{
protected:
    static constexpr const char16_t *team = u"ABCDE12345";

    void SetUp() override;

    SparkleInstall::InstallServices services();

    // A sealed "Example.app" of `version` (and `build`, when given) in a fresh folder of the
    // test's own, sealed by a key of `teamIdentifier`; answers its path.
    QString newBundle(const QString &version, const QString &teamIdentifier = QString::fromUtf16(team),
                      const QString &signer = QStringLiteral("Example Maker"),
                      const std::optional<QString> &build = std::nullopt);
    // The bundle at `bundle` as a download of `format` ("zip", "tar.gz", "dmg").
    QByteArray download(const QString &bundle, const QString &format);
    // Serves `bytes` at `path` and answers the URL.
    QUrl serve(const QString &path, const QByteArray &bytes);
    // An appcast update to 2.0 from `url`, signed by the app's key and with both digests of `bytes`.
    AvailableUpdate signedUpdate(const QUrl &url, const QByteArray &bytes) const;

    // Runs the install to its end; the stages it reported go to `stages`.
    Result<void, SparkleInstall::InstallFailure> install(const AvailableUpdate &update, bool keepPrevious = true);
    // The answer as one line: "installed", the failure's English text, or the kind of other error.
    static QString describe(const Result<void, SparkleInstall::InstallFailure> &answer);

    // The installed app's short version, and whether its seal verifies.
    QString installedVersion() const;
    bool installedSealValid() const;
    // The work folders left in the temporary folder.
    QStringList workFolders(const QString &prefix = QStringLiteral("quillmoss-")) const;
    // The kept versions of the app in the backup store.
    qsizetype keptVersions() const;

    QString applications = systemRoot() + QStringLiteral("/Applications");
    QString temporary = testRoot() + QStringLiteral("/tmp");
    QString programBundle = testRoot() + QStringLiteral("/Quillmoss.app");
    // What an update runs before anything else, when set.
    std::function<QCoro::Task<void>(QString appFolder)> sweepLeftovers;
    TrustStore trust{TrustStore::defaultFolder()};
    SigningKey edKey;
    InstalledApp app;
    QStringList stages;

    SystemPaths paths{systemRoot()};
    LibarchiveExtractor extractor{0};
    SevenZipDiskImageMounter mounter{paths, 0};
    std::unique_ptr<RunningApps> apps = RunningApps::processTable();
    FakeWindowList windows;
    std::unique_ptr<BundleSwap> swap = BundleSwap::system();
    InstalledHelper helper;
    XattrQuarantineRemover quarantine;
    SystemFacts facts;
    AppScanner::Scanner scanner{SystemPaths(systemRoot()), testHome(), {}};
    BinaryDeltaPatcher delta{programBundle + QStringLiteral("/Contents/MacOS/quillmoss")};
    FakeTools deltaTools;

    InMemoryUserDefaults defaults;
    UserFolders folders;
    FakeTreeCopier copier;
    RollbackStore store{defaults, folders, volumes, copier};
    FakePrivateSize sizes;
    FakeFileCloner cloner;
    FakeProcessTable processes;
    UpdateSpace space;
    std::unique_ptr<Archiver> archiver = Archiver::system(SystemPaths::fromEnvironment());
    AppDataBackups data{store, folders, volumes, sizes, cloner, processes, clock};
    PreviousVersionArchive archive{{store, data, defaults, space, *archiver,
                                    testRoot() + QStringLiteral("/no-defaults"), volumes, sizes, cloner, processes,
                                    clock}};
    FakeBundleReplacer replacer;
    FakeAppManagementCheck appManagement;
    FakeHelperBundleReplace helperReplace;
    RollbackArchives rollback{
        {store, defaults, *archiver, replacer, appManagement, helperReplace, paths, sizes, clock}};
    BackupKeptVersions kept{archive, rollback};
    // What the install fetched, as the program's installer keeps it: one ledger per fixture, so
    // no other test's entry is found in it.
    DownloadLedger ledger;

private:
    int m_bundles = 0;
};

} // namespace quillmoss::test
