#include "platform/VolumeInfo.h"

#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmoss;

TEST(VolumeInfo, TypeComesFromTheLongestMountPointAboveThePath)
{
    const QByteArray table = "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                             "40 27 8:17 / /media/ann/Backup\\040Drive rw,nosuid shared:5 - exfat /dev/sdb1 rw\n"
                             "41 27 0:41 / /mnt/share rw - nfs4 server:/export rw\n"
                             "42 41 8:33 / /mnt/share/local rw - xfs /dev/sdc rw\n"
                             "43 27 0:43 / /mnt/smb rw master:1 shared:3 - cifs //srv/x rw\n"
                             "44 27 0:44 / /mnt/share rw - btrfs /dev/sdd rw\n"
                             "45 27 0:45 / /opt rw no separator here\n"
                             "46 27 0:46 / /srv rw -\n";
    const struct Case {
        const char *path;
        const char *type;
    } cases[] = {
        {"/home/ann", "ext4"},
        {"/", "ext4"},
        {"/media/ann/Backup Drive", "exfat"},
        {"/media/ann/Backup Drive/Quillmoss Backups.noindex", "exfat"},
        // Not at a name boundary: "Backup" is no folder above "Backup Drive".
        {"/media/ann/Backup", "ext4"},
        // The later mount over /mnt/share hides the earlier one.
        {"/mnt/share/x", "btrfs"},
        {"/mnt/share/local/x", "xfs"},
        {"/mnt/sharename", "ext4"},
        // Optional fields before the separator.
        {"/mnt/smb", "cifs"},
        // Lines without a separator, or without a type after it, are passed over.
        {"/opt/x", "ext4"},
        {"/srv/x", "ext4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VolumeInfo::fileSystemType(table, QString::fromUtf8(c.path)), QString::fromUtf8(c.type)) << c.path;
    EXPECT_EQ(VolumeInfo::fileSystemType("", "/home"), "");
    EXPECT_EQ(VolumeInfo::fileSystemType("41 27 0:41 / /mnt rw - nfs x rw\n", "/home"), "");
}

TEST(VolumeInfo, MountPointPrefersTheMountsOfThePathsDevice)
{
    // A bind mount of the root device at /data, tmpfs mounted twice at /dev/shm, and a mount
    // of another device (/data/usb) whose line comes before the bind mount it sits in.
    const QByteArray table = "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                             "30 29 8:17 / /data/usb rw - vfat /dev/sdb1 rw\n"
                             "29 27 254:0 /srv /data rw - ext4 /dev/vda rw\n"
                             "25 23 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
                             "31 25 0:27 / /dev/shm rw - tmpfs tmpfs rw\n"
                             "32 27 0:50 / /mnt/odd\\040name rw - ext4 /dev/vdb rw\n";
    const struct Case {
        const char *path;
        const char *device;
        const char *mountPoint;
    } cases[] = {
        {"/home/ann", "254:0", "/"},
        {"/data/x", "254:0", "/data"},
        {"/data/usb/photo.jpg", "8:17", "/data/usb"},
        // The device says the item is not on the mount its path runs through.
        {"/data/usb/photo.jpg", "254:0", "/data"},
        {"/dev/shm/x", "0:27", "/dev/shm"},
        {"/mnt/odd name/y", "0:50", "/mnt/odd name"},
        // No line of that device holds it: the longest mount point above it.
        {"/data/usb/z", "9:9", "/data/usb"},
        {"/data/usb/z", "", "/data/usb"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VolumeInfo::mountPoint(table, QString::fromUtf8(c.path), c.device), QString::fromUtf8(c.mountPoint))
            << c.path << " on " << c.device;
    }
    EXPECT_EQ(VolumeInfo::mountPoint("", "/home", "254:0"), "");
    EXPECT_EQ(VolumeInfo::mountPoint("41 27 0:41 / /mnt rw - nfs x rw\n", "/home"), "");
}

TEST(VolumeInfo, NetworkFileSystemsAreKnownByName)
{
    for (const char *type : {"nfs", "nfs4", "cifs", "smb3", "9p", "ceph", "fuse.sshfs", "davfs"})
        EXPECT_TRUE(VolumeInfo::isNetworkFileSystem(QString::fromUtf8(type))) << type;
    for (const char *type : {"ext4", "btrfs", "exfat", "vfat", "tmpfs", "fuse", "NFS", "nfs3x", ""})
        EXPECT_FALSE(VolumeInfo::isNetworkFileSystem(QString::fromUtf8(type))) << type;
}

TEST(VolumeInfo, TheSystemAnswersForRealFoldersOnly)
{
    const auto volumes = VolumeInfo::system();
    const QString folder = test::testRoot() + "/folder";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(folder, test::testRoot() + "/link"));

    const auto facts = volumes->facts(folder);
    ASSERT_TRUE(facts);
    EXPECT_FALSE(facts->fileSystemType.isEmpty());
    EXPECT_FALSE(facts->readOnly);
    EXPECT_GT(facts->totalBytes, 0);
    EXPECT_GE(facts->availableBytes, 0);
    EXPECT_LE(facts->availableBytes, facts->totalBytes);
    const auto throughLink = volumes->facts(test::testRoot() + "/link");
    ASSERT_TRUE(throughLink);
    EXPECT_EQ(throughLink->fileSystemType, facts->fileSystemType);
    EXPECT_TRUE(volumes->isWritable(folder));

    EXPECT_FALSE(volumes->facts(folder + "/missing"));
    EXPECT_FALSE(volumes->isWritable(folder + "/missing"));
    // A mount of its own, whose type the table names.
    const auto proc = volumes->facts("/proc");
    ASSERT_TRUE(proc);
    EXPECT_EQ(proc->fileSystemType, "proc");
}

namespace {

dev_t deviceOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : dev_t(-1);
}

} // namespace

TEST(VolumeInfo, AFolderNoMountLineHoldsIsAnsweredFromItsOwnVolume)
{
    // As in a chroot: the table names mounts, none of them above the folder; or it cannot be read.
    const QString folder = QFileInfo(test::testRoot()).canonicalFilePath() + "/folder";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString elsewhere = test::testRoot() + "/mountinfo";
    ASSERT_TRUE(test::writeFile(elsewhere, "41 27 0:41 / /nowhere rw - nfs server:/export rw\n"));
    const auto real = VolumeInfo::system()->facts(folder);
    ASSERT_TRUE(real);

    for (const QString &table : {elsewhere, test::testRoot() + "/missing"}) {
        SCOPED_TRACE(table.toStdString());
        const auto facts = VolumeInfo::system(table)->facts(folder);
        ASSERT_TRUE(facts);
        EXPECT_FALSE(facts->fileSystemType.isEmpty());
        // The file systems statfs tells apart get the name the table would give them.
        const QStringList toldApart{"ext4", "btrfs", "xfs", "tmpfs", "overlay"};
        if (toldApart.contains(real->fileSystemType)) {
            EXPECT_EQ(facts->fileSystemType, real->fileSystemType);
        }
        EXPECT_EQ(facts->readOnly, real->readOnly);
        EXPECT_EQ(facts->totalBytes, real->totalBytes);
        EXPECT_GE(facts->availableBytes, 0);
        EXPECT_LE(facts->availableBytes, facts->totalBytes);

        // The highest folder above it on its device.
        const QString mountPoint = VolumeInfo::mountPointOf(folder, table);
        ASSERT_FALSE(mountPoint.isEmpty());
        EXPECT_TRUE(mountPoint == u"/" || folder == mountPoint || folder.startsWith(mountPoint + u'/'))
            << mountPoint.toStdString();
        EXPECT_EQ(deviceOf(mountPoint), deviceOf(folder));
        if (mountPoint != u"/") {
            EXPECT_NE(deviceOf(QFileInfo(mountPoint).path()), deviceOf(folder));
        }
    }
    EXPECT_FALSE(VolumeInfo::system(elsewhere)->facts(folder + "/missing"));
    EXPECT_EQ(VolumeInfo::mountPointOf(folder + "/missing", elsewhere), "");
}

TEST(VolumeInfo, ALineThatHoldsTheFolderStillNamesItsType)
{
    const QString table = test::testRoot() + "/mountinfo";
    ASSERT_TRUE(test::writeFile(table, "27 1 0:99 / / rw - btrfs /dev/sdz rw\n"));
    const auto facts = VolumeInfo::system(table)->facts(test::testRoot());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->fileSystemType, "btrfs");
    EXPECT_EQ(VolumeInfo::mountPointOf(test::testRoot(), table), "/");
}
