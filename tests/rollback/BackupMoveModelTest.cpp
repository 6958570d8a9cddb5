#include "BackupMoveFixture.h"

#include "backups/BackupState.h"
#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"
#include "core/FileTree.h"

#include <QFile>
#include <QFileInfo>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

class BackupMoveModelTest : public BackupMoveFixture
{};

const QString waitForUpdates = QStringLiteral("Wait for the updates to finish, then try again.");
const QString waitForData = QStringLiteral("Wait for the data backup to finish, then try again.");
const QString stayed = QStringLiteral("Backups couldn’t be moved there, so they stay where they were.");

} // namespace

TEST_F(BackupMoveModelTest, EachCheckOfTheChosenFolderHasItsText)
{
    fillStore(defaultRoot(), 2);
    const struct Row {
        const char *name;
        QString folder;
        std::optional<VolumeInfo::Facts> facts;
        bool writable;
        // Nothing: no text, and nothing moved.
        std::optional<QString> error;
    } rows[] = {
        {"no folder there", testRoot() + "/nowhere", VolumeInfo::Facts{"ext4", false, 1 << 30, 1 << 30}, true,
         "That folder can’t be used for backups."},
        {"read-only volume", drive(), VolumeInfo::Facts{"ext4", true, 1 << 30, 1 << 30}, true,
         "Quillmoss can’t write to that folder."},
        {"folder denies writing", drive(), VolumeInfo::Facts{"ext4", false, 1 << 30, 1 << 30}, false,
         "Quillmoss can’t write to that folder."},
        {"network share", drive(), VolumeInfo::Facts{"nfs4", false, 1 << 30, 1 << 30}, true,
         "Choose a drive connected to this Mac, not a network folder."},
        {"the store itself", defaultRoot(), VolumeInfo::Facts{"ext4", false, 1 << 30, 1 << 30}, true, std::nullopt},
        {"inside the store", defaultRoot() + "/com.app0", VolumeInfo::Facts{"ext4", false, 1 << 30, 1 << 30}, true,
         "Choose a folder outside the backups."},
        {"FAT drive", drive(), VolumeInfo::Facts{"vfat", false, 1 << 30, 1 << 30}, true,
         "Choose a drive formatted as APFS or Mac OS Extended. Other formats lose files’ permissions."},
    };
    QDir().mkpath(drive());
    for (const Row &row : rows) {
        model->setLastError(std::nullopt);
        volumes.setFacts(row.facts);
        volumes.setWritable(row.writable);
        choose(row.folder);
        EXPECT_EQ(model->lastError(), row.error) << row.name;
        EXPECT_TRUE(copier.calls.isEmpty()) << row.name;
        EXPECT_EQ(location(), std::nullopt) << row.name;
        EXPECT_TRUE(moveReports.empty()) << row.name;
    }
    ASSERT_EQ(picker.requests.size(), std::size(rows));
    EXPECT_EQ(picker.requests.first(),
              (FolderPicker::Request{"Keep Backups Here", "Choose where Quillmoss keeps earlier versions and app data, "
                                                          "such as an external drive."}));
}

TEST_F(BackupMoveModelTest, ARunningJobRefusesTheChangeBeforeThePanel)
{
    const struct Row {
        const char *name;
        std::function<void()> arrange;
        std::optional<QString> error;
    } rows[] = {
        {"an update queued",
         [this] {
             model->setJobs({UpdateJob{"com.a", "A"}});
         },
         waitForUpdates},
        {"a rollback",
         [this] {
             model->setRollbackJob(RollbackJob{"com.a", "A"});
         },
         waitForUpdates},
        {"a reinstall", [this] { model->setReinstallingIDs({"com.a"}); }, waitForUpdates},
        {"a data backup", [this] { model->setDataBusyIDs({"com.a"}); }, waitForData},
        {"a restore", [this] { model->setRestoringData(true); }, waitForData},
        {"the snapshot pass", [this] { snapshotPassRunning = true; }, waitForData},
        {"a back-up-all run",
         [this] {
             model->setBackUpAllProgress(ProgressPair{1, 3});
         },
         waitForData},
        {"a move",
         [this] {
             model->setBackupMove(ProgressPair{1, 3});
         },
         std::nullopt},
    };
    QDir().mkpath(drive());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        model = makeModel();
        move = std::make_unique<BackupStoreMove>(
            *model, BackupStoreMove::Parts{store, apps, defaults, picker, [this] { return snapshotPassRunning; }});
        snapshotPassRunning = false;
        row.arrange();
        choose(drive());
        EXPECT_EQ(model->lastError(), row.error);
        EXPECT_TRUE(picker.requests.isEmpty());
        EXPECT_EQ(location(), std::nullopt);

        // Going back to the default is refused alike, with a folder chosen to go back from.
        model->setLastError(std::nullopt);
        defaults.setString(QString::fromUtf16(RollbackStore::locationKey), drive());
        move->useDefaultBackupLocation();
        settleMove();
        EXPECT_EQ(model->lastError(), row.error);
        EXPECT_EQ(location(), drive());
        defaults.remove(QString::fromUtf16(RollbackStore::locationKey));
    }
    // A finished job does not hold a move back.
    model = makeModel();
    move = std::make_unique<BackupStoreMove>(*model, BackupStoreMove::Parts{store, apps, defaults, picker, {}});
    model->setJobs({UpdateJob{"com.a", "A", 0, 0, LoaderCellState::installed}});
    EXPECT_EQ(move->backupMoveRefusal(), std::nullopt);
}

TEST_F(BackupMoveModelTest, AJobStartedWhileThePanelIsOpenRefusesTheChoice)
{
    fillStore(defaultRoot(), 1);
    QDir().mkpath(drive());
    picker.whileOpen = [this] { model->setJobs({UpdateJob{"com.a", "A"}}); };

    choose(drive());
    EXPECT_EQ(model->lastError(), waitForUpdates);
    EXPECT_TRUE(copier.calls.isEmpty());
    EXPECT_TRUE(moveReports.empty());
    EXPECT_EQ(location(), std::nullopt);
}

TEST_F(BackupMoveModelTest, TooLittleRoomCopiesNothing)
{
    ASSERT_TRUE(writeFile(defaultRoot() + "/com.app0/1.0.zip", {}));
    QFile big(defaultRoot() + "/com.app0/1.0.zip");
    ASSERT_TRUE(big.resize(12'000'000'000));
    QDir().mkpath(drive());
    volumes.setFacts(VolumeInfo::Facts{"ext4", false, 10'000'000'000, 20'000'000'000});
    const qint64 revision = BackupState::shared().revision();

    choose(drive());
    EXPECT_EQ(model->lastError(), "Not enough space there: backups need 12 GB, 10 GB is free.");
    EXPECT_TRUE(copier.calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(driveRoot()));
    EXPECT_EQ(model->backupMove(), std::nullopt);
    EXPECT_EQ(location(), std::nullopt);
    EXPECT_EQ(BackupState::shared().revision(), revision + 1);
}

TEST_F(BackupMoveModelTest, AFailedCopyKeepsTheOldStoreInUse)
{
    fillStore(defaultRoot(), 5);
    QDir().mkpath(drive());
    copier.failAt = 2;

    choose(drive());
    EXPECT_EQ(model->lastError(), stayed);
    EXPECT_EQ(copier.calls.size(), 3);
    // What this move copied is gone again; the old store is whole and still the one in force.
    EXPECT_TRUE(QDir(driveRoot()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("%1/com.app%2/1.0.zip").arg(defaultRoot()).arg(i))) << i;
    EXPECT_EQ(location(), std::nullopt);
    EXPECT_EQ(store.availableBackupsRoot(), defaultRoot());
    EXPECT_EQ(model->backupMove(), std::nullopt);
    EXPECT_EQ(model->completionNotice(), std::nullopt);
}

TEST_F(BackupMoveModelTest, AMoveReportsEachItemAndRecordsTheNewLocation)
{
    const struct Row {
        const char *name;
        int items;
    } rows[] = {{"three items", 3}, {"an empty store never created", 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FileTree::removeItem(drive());
        FileTree::removeItem(defaultRoot());
        defaults.remove(QString::fromUtf16(RollbackStore::locationKey));
        moveReports.clear();
        fillStore(defaultRoot(), row.items);
        QDir().mkpath(drive());
        const qint64 revision = BackupState::shared().revision();

        choose(drive() + "/.");
        EXPECT_EQ(model->completionNotice(), "Backups moved.");
        EXPECT_TRUE(model->completionIcons().isEmpty());
        EXPECT_EQ(model->lastError(), std::nullopt);
        EXPECT_EQ(location(), drive());
        EXPECT_EQ(store.availableBackupsRoot(), driveRoot());
        EXPECT_TRUE(QFileInfo(driveRoot()).isDir());
        for (int i = 0; i < row.items; ++i)
            EXPECT_TRUE(QFileInfo::exists(QStringLiteral("%1/com.app%2/1.0.zip").arg(driveRoot()).arg(i))) << i;
        // Set at the start, one report before each item, cleared at the end. The store's last
        // report, posted while it clears the old items, may come after the end and is dropped.
        ASSERT_GE(moveReports.size(), 2U);
        EXPECT_EQ(moveReports.front(), (ProgressPair{0, 0}));
        EXPECT_EQ(moveReports.back(), std::nullopt);
        std::vector<QuillmossModel::OptionalProgress> between(moveReports.begin() + 1, moveReports.end() - 1);
        if (!between.empty() && between.back() == ProgressPair{row.items, row.items})
            between.pop_back();
        std::vector<QuillmossModel::OptionalProgress> perItem;
        for (int i = 0; i < row.items; ++i)
            perItem.push_back(ProgressPair{i, row.items});
        EXPECT_EQ(between, perItem);
        EXPECT_EQ(BackupState::shared().revision(), revision + 1);
    }
}

TEST_F(BackupMoveModelTest, BackToTheDefaultWithTheDriveMissingOnlyForgetsTheChoice)
{
    fillStore(defaultRoot(), 1);
    defaults.setString(QString::fromUtf16(RollbackStore::locationKey), drive());
    const qint64 revision = BackupState::shared().revision();

    move->useDefaultBackupLocation();
    settleMove();
    EXPECT_EQ(location(), std::nullopt);
    EXPECT_TRUE(copier.calls.isEmpty());
    EXPECT_TRUE(moveReports.empty());
    EXPECT_EQ(model->completionNotice(), std::nullopt);
    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_EQ(BackupState::shared().revision(), revision + 1);

    // With no folder chosen there is nothing to go back from.
    move->useDefaultBackupLocation();
    EXPECT_EQ(BackupState::shared().revision(), revision + 1);
}

TEST_F(BackupMoveModelTest, BackToTheDefaultMovesTheStoreHome)
{
    fillStore(driveRoot(), 2);
    defaults.setString(QString::fromUtf16(RollbackStore::locationKey), drive());

    move->useDefaultBackupLocation();
    settleMove();
    EXPECT_EQ(model->completionNotice(), "Backups moved.");
    EXPECT_EQ(location(), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(defaultRoot() + "/com.app1/1.0.zip"));
    // The chosen store held nothing else, so its folder goes too.
    EXPECT_FALSE(QFileInfo::exists(driveRoot()));
}

TEST_F(BackupMoveModelTest, TheReturnedAppsAreReadFromTheStoreInForce)
{
    // A removed app that came back, with a complete data backup: it waits for the user.
    const QString id = QStringLiteral("com.acme.editor");
    const Timestamp now = Timestamp::fromDateTime(clock.now());
    DataBackup::Manifest manifest;
    manifest.bundleID = id;
    manifest.version = QStringLiteral("1.0");
    manifest.date = now;
    manifest.locations = {{testHome() + "/.local/share/" + id, id, 4, 1, {}}};
    const QString snapshot = driveRoot() + "/" + id + "/Snapshot/" + DataBackup::folderName("1.0", now);
    ASSERT_TRUE(writeFile(snapshot + "/" + id + "/data.txt", "data"));
    ASSERT_TRUE(DataBackup::writeManifest(manifest, snapshot));
    BackupApps::writeKeptAppInfo({"Editor", "Editor.app", now, now, std::nullopt}, id, driveRoot());
    model->setWaitingReturnIDs({"com.gone"});

    QCoro::waitFor(move->refreshReturnedApps());
    EXPECT_TRUE(model->waitingReturnIDs().isEmpty());

    defaults.setString(QString::fromUtf16(RollbackStore::locationKey), drive());
    QCoro::waitFor(move->refreshReturnedApps());
    EXPECT_EQ(model->waitingReturnIDs(), QSet<QString>{id});
}
