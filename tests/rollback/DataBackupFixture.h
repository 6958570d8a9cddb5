#pragma once

#include "backups/AppDataBackups.h"
#include "backups/BackupApps.h"
#include "backups/BackupHousekeeping.h"
#include "backups/BackupState.h"
#include "backups/DataSnapshots.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "download/SparkleInstallRunningApps.h"
#include "download/UpdateSpace.h"
#include "platform/Archiver.h"
#include "platform/ProcessTable.h"
#include "platform/RunningApps.h"
#include "platform/SystemPaths.h"
#include "queue/CommittedInstalls.h"
#include "records/DataBackupSettings.h"
#include "rollback/RollbackCenter.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/FakeBundleReplacer.h"
#include "support/FakeFileCloner.h"
#include "support/FakeFolderPicker.h"
#include "support/FakePrivateSize.h"
#include "support/FakeRestoreFallbacks.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/ModelFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace quillmoss::test {

// The real model and backup store in the test's folders, with real snapshots, the real process
// table for running apps and a fake clock. The volume's facts and private sizes are set by the
// test, as nothing on this machine can play a Mac's volume.
class DataBackupTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US"));
        // Room for a copy of every app's data, the largest included.
        volumes.setFacts(roomy());
        model = makeModel();
        model->setKeepPreviousVersion(true);
        center = std::make_unique<RollbackCenter>(
            *model, RollbackCenter::Store{store, data, previousVersions, archives, space, backupApps, housekeeping},
            RollbackCenter::Services{defaults, *runningApps, committed, clock, cloner, picker});
    }

    void TearDown() override
    {
        for (QProcess &process : m_running) {
            process.kill();
            process.waitForFinished();
        }
        center.reset();
    }

    static QString support() { return testHome() + QStringLiteral("/.local/share"); }
    static QString storeRoot() { return support() + QStringLiteral("/Quillmoss/Rollback.noindex"); }

    // An app in /Applications of the test's Mac, version 1.0, updated by its own feed, with a
    // file of data unless `withData` is false. Not yet listed in the model.
    AppRecord app(const QString &name, bool withData = true)
    {
        const QString id = QStringLiteral("com.example.") + name.toLower();
        const QString bundle =
            AppBundleBuilder(name).identifier(id).shortVersion(QStringLiteral("1.0")).build(applications());
        if (withData) {
            EXPECT_TRUE(writeFile(support() + u'/' + id + QStringLiteral("/data.db"), "rows of " + name.toUtf8()));
        }
        AppRecord record;
        record.app.bundleIdentifier = id;
        record.app.name = name;
        record.app.path = QUrl::fromLocalFile(bundle);
        record.app.shortVersion = QStringLiteral("1.0");
        record.app.source = UpdateSource::sparkle;
        return record;
    }

    // Lists the records as a scan would and backs up the data of each one.
    void listAndChoose(const QList<AppRecord> &records)
    {
        QuillmossModel::RecordMap byID;
        IdSet chosen;
        for (const AppRecord &record : records) {
            byID.insert(record.id(), record);
            chosen.insert(record.id());
        }
        model->setRecords(records);
        model->setRecordsByID(byID);
        model->setDataBackupIDs(chosen);
    }

    // Starts the app's executable (a copy of sleep) until the test ends.
    void launch(const AppRecord &record)
    {
        const QString executable = record.app.path.toLocalFile() + QStringLiteral("/Contents/MacOS/") + record.app.name;
        QFile::remove(executable);
        ASSERT_TRUE(QFile::copy(QFileInfo(QStandardPaths::findExecutable("sleep")).canonicalFilePath(), executable));
        QProcess &process = m_running.emplace_back();
        process.start(executable, {QStringLiteral("60")});
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(record.app.path, *runningApps); }));
    }

    // The data snapshots the store holds for the app.
    int snapshotCount(const AppRecord &record) const
    {
        return static_cast<int>(
            DataBackup::snapshots(storeRoot() + u'/' + record.id() + QStringLiteral("/Snapshot")).size());
    }

    DataBackup::RunDates lastRuns() const { return loadSnapshotRuns(defaults, DataBackup::lastRunKey); }

    // Waits for the scheduled pass the last call started, if any, to end.
    ::testing::AssertionResult passEnds()
    {
        return eventually([&] { return !model->snapshotPass(); });
    }

    static QString applications() { return systemRoot() + QStringLiteral("/Applications"); }

    static VolumeInfo::Facts roomy() { return {QStringLiteral("ext4"), false, 20'000'000'000, 40'000'000'000}; }

    SystemPaths paths{systemRoot()};
    FakeVolumeInfo volumes;
    FakeTreeCopier copier;
    FakePrivateSize sizes;
    FakeFileCloner cloner;
    FakeFolderPicker picker;
    std::unique_ptr<ProcessTable> processes = ProcessTable::system();
    std::unique_ptr<RunningApps> runningApps =
        RunningApps::processTable(QStringLiteral("/proc"), std::chrono::hours(1));
    std::unique_ptr<Archiver> archiver = Archiver::system(paths);
    RollbackStore store{defaults, folders, volumes, copier};
    AppDataBackups data{store, folders, volumes, sizes, cloner, *processes, clock};
    UpdateSpace space;
    PreviousVersionArchive previousVersions{{store, data, defaults, space, *archiver,
                                             testRoot() + QStringLiteral("/no-defaults"), volumes, sizes, cloner,
                                             *processes, clock}};
    FakeBundleReplacer replacer;
    FakeAppManagementCheck appManagement;
    FakeHelperBundleReplace helper;
    RollbackArchives archives{{store, defaults, *archiver, replacer, appManagement, helper, paths, sizes, clock}};
    BackupApps backupApps{store, *archiver, clock};
    BackupHousekeeping housekeeping{store, defaults, folders, paths, clock};
    CommittedInstalls committed;
    std::unique_ptr<QuillmossModel> model;
    std::unique_ptr<RollbackCenter> center;

private:
    std::list<QProcess> m_running;
};

} // namespace quillmoss::test
