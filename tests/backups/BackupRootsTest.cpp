#include "backups/RollbackStore.h"
#include "backups/StoreLock.h"

#include "StoreFixture.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

class BackupRootsTest : public test::StoreFixture
{};

} // namespace

TEST_F(BackupRootsTest, FollowTheChosenLocation)
{
    ASSERT_TRUE(test::writeFile(test::testRoot() + "/file", "x"));
    makeFolder(drive());
    const QString unplugged = test::testRoot() + "/unplugged";
    const std::optional<QString> none;
    const struct Row {
        const char *name;
        std::optional<QString> stored;
        std::optional<QString> location;
        QString root;
        std::optional<QString> available;
        bool missing;
    } rows[] = {
        {"no location", none, none, defaultRoot(), defaultRoot(), false},
        {"an empty location", QString(), none, defaultRoot(), defaultRoot(), false},
        {"a drive that is there", drive(), drive(), driveRoot(), driveRoot(), false},
        {"a path to standardize", drive() + "/../drive/", drive(), driveRoot(), driveRoot(), false},
        {"a drive not mounted", unplugged, unplugged, unplugged + "/Quillmoss Backups.noindex", none, true},
        {"a file where the folder was", test::testRoot() + "/file", test::testRoot() + "/file",
         test::testRoot() + "/file/Quillmoss Backups.noindex", none, true},
        // A relative path names no folder of its own; the default store stays in use.
        {"a relative path", QString("drive"), none, defaultRoot(), defaultRoot(), false},
    };
    for (const Row &row : rows) {
        if (row.stored)
            chooseLocation(*row.stored);
        else
            defaults.remove(QString::fromUtf16(RollbackStore::locationKey));
        EXPECT_EQ(store.backupLocation(), row.location) << row.name;
        EXPECT_EQ(store.backupsRoot(), row.root) << row.name;
        EXPECT_EQ(store.availableBackupsRoot(), row.available) << row.name;
        EXPECT_EQ(store.backupLocationMissing(), row.missing) << row.name;
    }
}

TEST_F(BackupRootsTest, NoRootIsAvailableWhileTheStoreMoves)
{
    StoreLock &lock = StoreLock::process();
    ASSERT_TRUE(lock.beginMove());
    EXPECT_TRUE(RollbackStore::isMovingBackupStore());
    EXPECT_EQ(store.availableBackupsRoot(), std::nullopt);
    EXPECT_EQ(store.backupsRoot(), defaultRoot());
    EXPECT_FALSE(lock.holdForWriting());
    // One move at a time.
    EXPECT_FALSE(lock.beginMove());
    lock.endMove();
    EXPECT_FALSE(RollbackStore::isMovingBackupStore());
    EXPECT_EQ(store.availableBackupsRoot(), defaultRoot());
    EXPECT_TRUE(lock.holdForWriting());
}

TEST(BackupRoots, VolumeNameOfRemovableDrives)
{
    const std::optional<QString> none;
    const struct Case {
        const char *path;
        std::optional<QString> name;
    } cases[] = {
        {"/Volumes/Backup Drive", QString("Backup Drive")},
        {"/Volumes/Backup Drive/Quillmoss Backups.noindex", QString("Backup Drive")},
        {"/Volumes/./X/", QString("X")},
        {"/media/ann/Backup Drive", QString("Backup Drive")},
        {"/media/ann/Backup Drive/Store", QString("Backup Drive")},
        {"/run/media/ann/USB", QString("USB")},
        {"/Volumes", none},
        {"/media/ann", none},
        {"/run/media/ann", none},
        {"/home/ann/Volumes/X", none},
        {"/tmp/../Volumes/X", QString("X")},
        {"Volumes/X", none},
        {"/", none},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RollbackStore::volumeName(QString::fromUtf8(c.path)), c.name) << c.path;
}
