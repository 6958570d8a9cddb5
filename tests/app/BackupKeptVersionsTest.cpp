#include "app/BackupKeptVersions.h"

#include "backups/AppDataBackups.h"
#include "backups/KeptVersions.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackStore.h"
#include "download/UpdateSpace.h"
#include "platform/UserFolders.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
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
    FakeArchiver zip;
    const AppDataBackups data(store, folders, volumes, sizes, cloner, processes, clock);
    PreviousVersionArchive archive(
        {store, data, defaults, space, zip, testRoot() + u"/no-defaults"_s, volumes, sizes, cloner, processes, clock});
    BackupKeptVersions kept(archive);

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

    // Putting a kept copy back is not there yet: it fails and leaves the app as it is.
    EXPECT_FALSE(QCoro::waitFor(kept.restoreAppFromArchive(QUrl::fromLocalFile(versions.first().url), app)));
    EXPECT_TRUE(QFileInfo::exists(app.toLocalFile() + u"/Contents/Info.plist"_s));
}
