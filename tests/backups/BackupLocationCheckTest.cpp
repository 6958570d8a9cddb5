#include "backups/RollbackStore.h"

#include "StoreFixture.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using Case = BackupLocationCheck::Case;
using Facts = VolumeInfo::Facts;

namespace quillmoss {
inline void PrintTo(const BackupLocationCheck &check, std::ostream *out)
{
    *out << rawValue(check.value).toStdString();
    if (!check.format.isEmpty())
        *out << '(' << check.format.toStdString() << ')';
}
} // namespace quillmoss

namespace {

class BackupLocationCheckTest : public test::StoreFixture
{};

} // namespace

TEST_F(BackupLocationCheckTest, ReachesEveryCaseOnOneDisk)
{
    // The store in force is on the drive; the default root is kept too.
    chooseLocation(drive());
    makeFolder(driveRoot() + "/com.example.app");
    makeFolder(defaultRoot() + "/com.example.app");
    makeFolder(test::testRoot() + "/elsewhere");
    makeLink(driveRoot(), test::testRoot() + "/store-link");
    makeLink(drive(), test::testRoot() + "/drive-link");
    makeLink(driveRoot() + "/com.example.app", test::testRoot() + "/app-link");
    ASSERT_TRUE(test::writeFile(test::testRoot() + "/file", "x"));

    const Facts ext4{"ext4", false, 1 << 20, 1 << 30};
    const QString elsewhere = test::testRoot() + "/elsewhere";
    const struct Row {
        const char *name;
        QString folder;
        std::optional<Facts> facts;
        bool writable;
        BackupLocationCheck expected;
        // Whether the volume is asked at all: never for a folder that is, or lies in, a store.
        bool asksVolume;
    } rows[] = {
        {"missing path", test::testRoot() + "/missing", ext4, true, {Case::unusable}, false},
        {"plain file", test::testRoot() + "/file", ext4, true, {Case::unusable}, false},
        {"the current root", driveRoot(), ext4, true, {Case::sameLocation}, false},
        {"its parent", drive(), ext4, true, {Case::sameLocation}, false},
        {"a link to the current root", test::testRoot() + "/store-link", ext4, true, {Case::sameLocation}, false},
        {"a link to its parent", test::testRoot() + "/drive-link", ext4, true, {Case::sameLocation}, false},
        {"inside the current root", driveRoot() + "/com.example.app", ext4, true, {Case::insideBackups}, false},
        {"inside it through a link",
         test::testRoot() + "/store-link/com.example.app",
         ext4,
         true,
         {Case::insideBackups},
         false},
        {"inside it through a link and ..",
         test::testRoot() + "/app-link/../com.example.app",
         ext4,
         true,
         {Case::insideBackups},
         false},
        {"inside the default root", defaultRoot() + "/com.example.app", ext4, true, {Case::insideBackups}, false},
        {"the default root itself", defaultRoot(), ext4, true, {Case::insideBackups}, false},
        {"volume unreadable", elsewhere, std::nullopt, true, {Case::unusable}, true},
        {"read-only", elsewhere, Facts{"ext4", true, 1, 1}, true, {Case::notWritable}, true},
        {"not writable", elsewhere, ext4, false, {Case::notWritable}, true},
        {"network share", elsewhere, Facts{"nfs4", false, 1, 1}, true, {Case::notLocal}, true},
        {"read-only network share", elsewhere, Facts{"nfs4", true, 1, 1}, true, {Case::notLocal}, true},
        {"exFAT", elsewhere, Facts{"exfat", false, 1, 1}, true, BackupLocationCheck::unsupported("exfat"), true},
        {"exFAT not writable", elsewhere, Facts{"exfat", false, 1, 1}, false, BackupLocationCheck::unsupported("exfat"),
         true},
        {"ext4", elsewhere, ext4, true, {Case::usable}, true},
        {"btrfs", elsewhere, Facts{"btrfs", false, 1, 1}, true, {Case::usable}, true},
    };
    for (const Row &row : rows) {
        test::FakeVolumeInfo rowVolumes;
        rowVolumes.setFacts(row.facts);
        rowVolumes.setWritable(row.writable);
        const RollbackStore rowStore(defaults, folders, rowVolumes, copier);
        EXPECT_EQ(rowStore.checkBackupLocation(row.folder), row.expected) << row.name;
        EXPECT_EQ(!rowVolumes.asked().isEmpty(), row.asksVolume) << row.name;
    }
}

TEST_F(BackupLocationCheckTest, WithTheDefaultStoreInForce)
{
    makeFolder(defaultRoot());
    makeFolder(test::testRoot() + "/elsewhere");
    const QString applicationSupport = test::testHome() + "/.local/share/Quillmoss";
    const struct Row {
        QString folder;
        BackupLocationCheck expected;
    } rows[] = {
        {defaultRoot(), {Case::sameLocation}},
        {defaultRoot() + "/", {Case::sameLocation}},
        // Its store folder would sit beside the default root, not in it.
        {applicationSupport, {Case::usable}},
        {test::testRoot() + "/elsewhere", {Case::usable}},
        {"elsewhere", {Case::unusable}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(store.checkBackupLocation(row.folder), row.expected) << row.folder.toStdString();
}
