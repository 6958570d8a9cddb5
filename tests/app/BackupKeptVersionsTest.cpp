#include "app/BackupKeptVersions.h"

#include "backups/AppDataBackups.h"
#include "backups/BundleInfo.h"
#include "backups/KeptVersions.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "download/UpdateSpace.h"
#include "platform/Archiver.h"
#include "platform/SystemPaths.h"
#include "platform/UserFolders.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/FakeBundleReplacer.h"
#include "support/FakeClock.h"
#include "support/FakeFileCloner.h"
#include "support/FakePrivateSize.h"
#include "support/FakeProcessTable.h"
#include "support/FakeRestoreFallbacks.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/InMemoryUserDefaults.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

TEST(BackupKeptVersions, HandsTheInstallRoutesCallsToTheStore)
{
    InMemoryUserDefaults defaults;
    const UserFolders folders;
    FakeVolumeInfo volumes;
    volumes.setFacts(VolumeInfo::Facts{u"ext4"_s, false, 100'000'000'000, 200'000'000'000});
    FakeTreeCopier copier;
    const RollbackStore store(defaults, folders, volumes, copier);
    FakePrivateSize sizes;
    FakeFileCloner cloner;
    FakeProcessTable processes;
    FakeClock clock;
    UpdateSpace space;
    const SystemPaths paths(systemRoot());
    const std::unique_ptr<Archiver> zip = Archiver::system(paths);
    const AppDataBackups data(store, folders, volumes, sizes, cloner, processes, clock);
    PreviousVersionArchive archive(
        {store, data, defaults, space, *zip, testRoot() + u"/no-defaults"_s, volumes, sizes, cloner, processes, clock});
    FakeBundleReplacer replacer;
    FakeAppManagementCheck appManagement;
    FakeHelperBundleReplace helper;
    RollbackArchives rollback({store, defaults, *zip, replacer, appManagement, helper, paths, sizes, clock});
    BackupKeptVersions kept(archive, rollback);

    const QString id = u"com.example.kept"_s;
    const QUrl app = QUrl::fromLocalFile(
        AppBundleBuilder(u"Example"_s).identifier(id).shortVersion(u"1.0"_s).build(systemRoot() + u"/Applications"_s));
    const std::optional<QUrl> staged = QCoro::waitFor(kept.archivePreviousVersion(app, id, 0));
    ASSERT_TRUE(staged);
    EXPECT_TRUE(staged->toLocalFile().startsWith(store.backupsRoot() + u'/')) << staged->toLocalFile().toStdString();
    QCoro::waitFor(kept.snapshotDataBeforeUpdate(staged, app, id));
    QCoro::waitFor(kept.commitArchivedVersion(staged, id));
    const QList<Backup> versions = allKeptVersions(store.backupsRoot(), sizes);
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions.first().bundleID, id);

    const std::optional<QUrl> dropped = QCoro::waitFor(kept.archivePreviousVersion(app, id, 0));
    ASSERT_TRUE(dropped);
    kept.removeContainingFolder(dropped);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(dropped->toLocalFile()).absolutePath()));
    kept.removeContainingFolder(std::nullopt);

    // Another app put where the updated one was gives way to the kept copy, which is the
    // updated app's own whatever stands at the path.
    ASSERT_TRUE(QDir(app.toLocalFile()).removeRecursively());
    AppBundleBuilder(u"Example"_s)
        .identifier(u"com.example.other"_s)
        .shortVersion(u"9.0"_s)
        .build(systemRoot() + u"/Applications"_s);
    const QUrl keptCopy = QUrl::fromLocalFile(versions.first().url);
    EXPECT_TRUE(QCoro::waitFor(kept.restoreAppFromArchive(keptCopy, app, id)));
    EXPECT_EQ(readVersionAndBuild(app.toLocalFile()).version, u"1.0"_s);
    // A kept copy of another app is refused and the app stays as it is.
    EXPECT_FALSE(QCoro::waitFor(kept.restoreAppFromArchive(keptCopy, app, u"com.example.else"_s)));
    EXPECT_EQ(readVersionAndBuild(app.toLocalFile()).version, u"1.0"_s);
}
