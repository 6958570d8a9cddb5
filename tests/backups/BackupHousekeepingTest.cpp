#include "backups/BackupHousekeeping.h"

#include "StoreAgeFixture.h"
#include "backups/BackupApps.h"
#include "backups/StoreLock.h"
#include "core/TaskHandle.h"
#include "platform/SystemPaths.h"
#include "records/DataBackupSettings.h"
#include "support/Eventually.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

constexpr auto hour = std::chrono::hours(1);

bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

class BackupHousekeepingTest : public StoreAgeFixture
{
protected:
    void prune() { QCoro::waitFor(housekeeping.pruneBackupStore()); }

    void setDataBackups(bool on)
    {
        defaults.setString(QString::fromUtf16(DataBackup::scheduleKey), on ? "daily" : "never");
        defaults.setArray(QString::fromUtf16(DataBackup::appsKey), {PropertyValue(QStringLiteral("com.acme.editor"))});
    }
    void setRetentionDays(qint64 days) { defaults.setInteger(QString::fromUtf16(DataBackup::retentionKey), days); }

    QStringList snapshotNames() const
    {
        return QDir(appFolder() + "/Snapshot").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    SystemPaths paths{systemRoot()};
    BackupHousekeeping housekeeping{store, defaults, folders, paths, clock};
};

TEST_F(BackupHousekeepingTest, AnArchivePastTheWindowGoesAndItsDataStaysOnlyWhileWanted)
{
    struct Case {
        const char *name;
        qint64 retentionDays;
        bool dataOn;
        bool adopted;
    };
    const Case cases[] = {
        {"retention remains", 7, false, true},
        {"retention ran out, data backups on", 3, true, true},
        {"retention ran out, data backups off", 3, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(defaultRoot()).removeRecursively();
        defaults.setInteger("rollbackDays", 3);
        setRetentionDays(c.retentionDays);
        setDataBackups(c.dataOn);
        const QString old = archive(appFolder(), "2.0", 4 * day);
        const QString oldSettings = settings(appFolder(), "2.0", 4 * day);
        data(appFolder(), "2.0.data", 4 * day);
        const QString recent = archive(appFolder(), "2.1", 1 * day);

        prune();

        EXPECT_FALSE(exists(old));
        EXPECT_FALSE(exists(oldSettings));
        EXPECT_FALSE(exists(appFolder() + "/2.0.data"));
        EXPECT_TRUE(exists(recent));
        EXPECT_EQ(snapshotNames().size(), c.adopted ? 1 : 0) << snapshotNames().join(", ").toStdString();
    }
}

TEST_F(BackupHousekeepingTest, DataKeptUntilDeletedNeverExpiresAndAnOrphanIsStillAdopted)
{
    setRetentionDays(0);
    setDataBackups(false);
    archive(appFolder(), "2.1", 1 * day);
    const QString beside = data(appFolder(), "2.1.data", 400 * day);
    data(appFolder(), "1.9.data", 300 * day);

    prune();

    EXPECT_TRUE(exists(beside));
    ASSERT_EQ(snapshotNames().size(), 1);
    EXPECT_TRUE(snapshotNames().first().startsWith("1.9 ")) << snapshotNames().first().toStdString();
}

TEST_F(BackupHousekeepingTest, TheSnapshotFolderKeepsTheNewestCompleteSnapshotAndYoungUnfinishedOnes)
{
    setRetentionDays(30);
    const QString folder = appFolder() + "/Snapshot";
    data(folder, "1.0 a.data", 3 * day);
    data(folder, "1.0 b.data", 2 * day);
    const QString newest = data(folder, "1.0 c.data", 1 * day);
    const QString copying = data(folder, "1.1 d.data", 2 * hour, false);
    const QString abandoned = data(folder, "1.1 e.data", 2 * day, false);

    prune();

    EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QFileInfo(newest).fileName(), QFileInfo(copying).fileName()}));
    EXPECT_FALSE(exists(abandoned));
}

TEST_F(BackupHousekeepingTest, AFolderOfARemovedOrJustReturnedAppIsLeftAlone)
{
    struct Case {
        const char *name;
        std::optional<std::chrono::hours> removed;
        std::optional<std::chrono::hours> returned;
        bool kept;
    };
    const Case cases[] = {
        {"removed long ago", 90 * day, std::nullopt, true},
        {"returned yesterday", std::nullopt, 1 * day, true},
        {"returned eight days ago", std::nullopt, 8 * day, false},
        {"current", std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(defaultRoot()).removeRecursively();
        const QString old = archive(appFolder(), "2.0", 30 * day);
        BackupApps::Info info{"Editor", "Editor.app", std::nullopt, std::nullopt, std::nullopt};
        if (c.removed)
            info.removedAt = Timestamp::fromDateTime(ago(*c.removed));
        if (c.returned)
            info.returnedAt = Timestamp::fromDateTime(ago(*c.returned));
        BackupApps::writeKeptAppInfo(info, "com.acme.editor", defaultRoot());

        prune();

        EXPECT_EQ(exists(old), c.kept);
    }
}

TEST_F(BackupHousekeepingTest, StagingFoldersGoOnceADayOldInTheStoreAndInTheDefaultRoot)
{
    makeFolder(drive());
    chooseLocation(drive());
    for (const QString &root : {driveRoot(), defaultRoot()}) {
        SCOPED_TRACE(root.toStdString());
        const QString young = root + "/.staging/YOUNG";
        const QString old = root + "/.staging/OLD";
        archive(young, "2.0", 0min);
        archive(old, "2.0", 0min);
        date(young, 23 * hour);
        date(old, 25 * hour);

        prune();

        EXPECT_TRUE(exists(young));
        EXPECT_FALSE(exists(old));
    }
}

TEST_F(BackupHousekeepingTest, AStagingFolderWhoseDataCannotGoToTheTrashStays)
{
    const QString staging = defaultRoot() + "/.staging/OLD";
    archive(staging, "2.0", 0min);
    data(staging, "2.0.data", 0min);
    date(staging, 2 * day);
    trash.refuses = true;

    prune();

    EXPECT_TRUE(exists(staging + "/2.0.zip"));
}

TEST_F(BackupHousekeepingTest, ABundleOfTheOlderLayoutIsUnregisteredBeforeItGoes)
{
    // A recording stand-in for the registration tool where the tool table looks for it.
    const QString tool = paths.toolPath(Tool::Lsregister);
    const QString log = testRoot() + "/lsregister.log";
    ASSERT_TRUE(writeFile(tool, "#!/bin/sh\nif [ -e \"$2\" ]; then state=present; else state=absent; fi\n"
                                "echo \"$1 $2 $state\" >> '"
                                    + QFile::encodeName(log) + "'\n"));
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString legacyRoot = testHome() + "/.local/share/Quillmoss/Rollback";
    const QString legacy = legacyRoot + "/com.acme.editor/Editor.app-backup";
    const QString current = appFolder() + "/Editor.app-backup";
    ASSERT_TRUE(writeFile(legacy + "/Contents/Info.plist", "<plist/>"));
    ASSERT_TRUE(writeFile(current + "/Contents/Info.plist", "<plist/>"));
    const QString kept = archive(appFolder(), "2.1", 1 * day);

    prune();

    EXPECT_EQ(readFile(log), QByteArray("-u " + QFile::encodeName(legacy) + " present\n-u " + QFile::encodeName(current)
                                        + " present\n"));
    EXPECT_FALSE(exists(legacyRoot));
    EXPECT_FALSE(exists(current));
    EXPECT_TRUE(exists(kept));
}

TEST_F(BackupHousekeepingTest, NothingIsPrunedWhileTheStoreIsBeingMoved)
{
    const QString old = archive(appFolder(), "2.0", 30 * day);
    const QString newer = archive(appFolder(), "2.1", hour);
    defaults.setValue("rollbackKeep", PropertyValue(qint64(1)));
    ASSERT_TRUE(StoreLock::process().beginMove());
    prune();
    QCoro::waitFor(housekeeping.pruneAllKeptVersions());
    StoreLock::process().endMove();
    EXPECT_TRUE(exists(old));
    EXPECT_TRUE(exists(newer));
}

TEST_F(BackupHousekeepingTest, APassOutlivingItsHousekeepingStopsAtItsNextStep)
{
    // The program's housekeeping goes with the parts it reads while a pass may still wait for
    // its file work; the pass must not read them afterwards.
    const QString old = archive(appFolder(), "2.0", 30 * day);
    auto going = std::make_unique<BackupHousekeeping>(store, defaults, folders, paths, clock);
    bool ended = false;
    const TaskHandle pass = TaskHandle::start([&going, &ended](CancelToken) -> QCoro::Task<void> {
        co_await going->pruneBackupStore();
        ended = true;
    });
    going.reset();
    ASSERT_TRUE(eventually([&] { return ended; }));
    EXPECT_TRUE(exists(old));
}

TEST_F(BackupHousekeepingTest, TheKeptVersionCountTrimsEveryAppToItsNewest)
{
    struct Case {
        const char *name;
        std::optional<PropertyValue> setting;
        int kept;
    };
    const Case cases[] = {
        {"5 keeps 3", PropertyValue(qint64(5)), 3},
        {"0 keeps 1", PropertyValue(qint64(0)), 1},
        {"a text keeps 1", PropertyValue(QStringLiteral("2")), 1},
        {"2 keeps 2", PropertyValue(qint64(2)), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(defaultRoot()).removeRecursively();
        defaults.setValue("rollbackKeep", *c.setting);
        for (int i = 1; i <= 4; ++i) {
            const QString label = QStringLiteral("1.%1").arg(i);
            archive(appFolder(), label, (10 - i) * hour);
            settings(appFolder(), label, (10 - i) * hour);
            archive(appFolder("com.acme.viewer"), label, (10 - i) * hour);
        }

        QCoro::waitFor(housekeeping.pruneAllKeptVersions());

        for (const QString &app : {appFolder(), appFolder("com.acme.viewer")}) {
            const QStringList zips = QDir(app).entryList({"*.zip"}, QDir::Files, QDir::Name);
            QStringList newest;
            for (int i = 4; i > 4 - c.kept; --i)
                newest.prepend(QStringLiteral("1.%1.zip").arg(i));
            EXPECT_EQ(zips, newest);
        }
        EXPECT_EQ(QDir(appFolder()).entryList({"*.settings"}, QDir::Dirs).size(), c.kept);
    }
}

} // namespace
