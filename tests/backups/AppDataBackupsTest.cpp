/*
 * Runs data backups against a store under a test home, with fake file sizes, cloner, clock and
 * volume facts but the system's real process table. Tests lay out live data folders or ready-made
 * snapshots, then take a backup or ask a lookup, and check the outcome together with what is left
 * on disk. The progress and backup-state objects are shared by the whole process, so tests watch
 * them through signal spies made just before the step under test.
 */
#include "backups/AppDataBackups.h"
#include "backups/BackupState.h"
#include "backups/BundleProcesses.h"
#include "backups/DataProgress.h"
#include "backups/DataSnapshots.h"

#include "DataFixture.h"
#include "StoreFixture.h"
#include "platform/ProcessTable.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "support/FakeFileCloner.h"
#include "support/FakePrivateSize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace quillmoss;
using namespace quillmoss::test;
using DataBackup::Outcome;

namespace {

const Timestamp firstDate = *Timestamp::fromWrittenIso8601(u"2026-01-05T10:20:30Z");
// Before the fake clock's start.
const Timestamp olderDate = *Timestamp::fromWrittenIso8601(u"2025-12-01T00:00:00Z");

// Gives the outcome's raw text, which the tests compare with names such as "saved" or "appOpen".
QString caseName(Outcome::Case value)
{
    return rawValue(value);
}

} // namespace

class AppDataBackupsTest : public StoreFixture
{
protected:
    static QString support() { return testHome() + "/.local/share"; }
    static QString appFolder(const QString &id) { return QStringLiteral("%1/%2").arg(defaultRoot(), id); }
    // Where the store lies while no location is chosen. It is inside support(), the same folder
    // that holds the apps' live data.
    static QString defaultRoot() { return support() + "/Quillmoss/Rollback.noindex"; }

    // Builds the bundle on disk at each call, so a test that changes the bundle keeps the returned
    // path instead of calling again.
    QString editor() const { return AppBundleBuilder("Editor").identifier(id).build(systemRoot() + "/Applications"); }

    // A complete snapshot in `folder` named for its manifest, holding one file.
    static QString makeSnapshot(const QString &folder, const QString &bundleID, Timestamp date,
                                DataBackup::SnapshotKind kind, const QString &label = "1.0")
    {
        DataBackup::Manifest manifest;
        manifest.bundleID = bundleID;
        manifest.version = label;
        manifest.date = date;
        manifest.kind = rawValue(kind);
        // Derived from the date, so snapshots of different dates also differ in fingerprint.
        manifest.fingerprint = QStringLiteral("print of %1").arg(date.toIso8601());
        // The live folder, its name inside the snapshot, then figures that fit the file written
        // below: "rows" is 4 bytes in 1 file.
        manifest.locations = {{support() + u'/' + bundleID, bundleID, 4, 1, {}}};
        const QString snapshot = folder + u'/' + DataBackup::folderName(label, date);
        writeDataFile(snapshot + u'/' + bundleID + "/data.db", "rows");
        // An EXPECT, because ASSERT macros return without a value and so work only in void
        // functions.
        EXPECT_TRUE(DataBackup::writeManifest(manifest, snapshot));
        return snapshot;
    }

    // Takes a scheduled backup labelled 1.0 and waits for its outcome, so the checks that follow
    // see the finished state.
    Outcome snapshot(const QString &app)
    {
        return settle(backups.snapshotData(app, id, QStringLiteral("1.0"), DataBackup::SnapshotKind::scheduled));
    }

    const QString id = QStringLiteral("com.acme.editor");
    FakePrivateSize sizes;
    FakeFileCloner cloner;
    std::unique_ptr<ProcessTable> processes = ProcessTable::system();
    FakeClock clock;
    // Stays last: members are built in the order they are declared, and this one is given the
    // fakes and the dereferenced process table above it.
    AppDataBackups backups{store, folders, volumes, sizes, cloner, *processes, clock};
};

// A real process has to run from inside the bundle, so the bundle's executable is swapped for a
// copy of `sleep`.
TEST_F(AppDataBackupsTest, ARunningAppIsOpenBeforeAnythingIsMeasured)
{
    const QString app = editor();
    writeDataFile(support() + "/com.acme.editor/prefs.plist", "prefs");
    const QString executable = app + "/Contents/MacOS/Editor";
    // QFile::copy refuses to overwrite, so the built executable has to go first.
    QFile::remove(executable);
    ASSERT_TRUE(QFile::copy(QFileInfo(QStandardPaths::findExecutable("sleep")).canonicalFilePath(), executable));
    QProcess running;
    // The 30 seconds only have to outlast the checks; the process is killed at the end.
    running.start(executable, {"30"});
    ASSERT_TRUE(running.waitForStarted());
    // The backup consults the process table, so it is not started until the table lists the
    // process under this bundle.
    ASSERT_TRUE(eventually([&] { return !processesInsideBundle(app, *processes).isEmpty(); }));
    QSignalSpy progress(&DataProgress::shared(), &DataProgress::entriesChanged);

    EXPECT_EQ(caseName(snapshot(app).value), "appOpen");
    // No volume was asked about and no progress entry came or went, so the answer was given before
    // any measuring.
    EXPECT_TRUE(volumes.asked().isEmpty());
    EXPECT_EQ(progress.count(), 0);
    running.kill();
    running.waitForFinished();
}

// Each case must end with its own outcome and without a single progress change.
TEST_F(AppDataBackupsTest, AnswersWithoutShowingProgressWhenNothingCanBeCopied)
{
    struct Case {
        const char *name;
        // The data folder exists; the store's folder is chosen here, relative to the test's root
        // (none: the default store).
        bool data;
        std::optional<QString> location;
        std::optional<VolumeInfo::Facts> facts;
        Outcome::Case expected;
    };
    // The third figure is the free room: none on `full`, 3 bytes on `tight`, while the data file
    // written below holds the five bytes of "prefs".
    const VolumeInfo::Facts full{"ext4", false, 0, 1'000'000};
    const VolumeInfo::Facts tight{"ext4", false, 3, 1'000'000};
    // The first three cases run on the full volume, so they also fix the order of the answers: a
    // missing drive or nothing to copy is reported ahead of low space.
    const Case cases[] = {
        {"the chosen drive is missing", true, "/drive", full, Outcome::Case::driveMissing},
        {"no data folders on a full volume", false, std::nullopt, full, Outcome::Case::nothing},
        {"the store lies in the only data folder", true, "/home/.local/share/com.acme.editor", full,
         Outcome::Case::nothing},
        {"too little room", true, std::nullopt, tight, Outcome::Case::lowSpace},
    };
    const QString app = editor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, so `data` alone decides whether there is a folder to
        // copy.
        QDir(support() + "/com.acme.editor").removeRecursively();
        if (c.data)
            writeDataFile(support() + "/com.acme.editor/prefs.plist", "prefs");
        // The chosen location outlasts a turn of the loop. Without the removal, the low-space case
        // would still use the store inside the data folder and answer "nothing".
        if (c.location)
            chooseLocation(testRoot() + *c.location);
        else
            defaults.remove(QString::fromUtf16(RollbackStore::locationKey));
        volumes.setFacts(c.facts);
        QSignalSpy progress(&DataProgress::shared(), &DataProgress::entriesChanged);

        EXPECT_EQ(caseName(snapshot(app).value), caseName(c.expected));
        EXPECT_EQ(progress.count(), 0);
    }
}

TEST_F(AppDataBackupsTest, TheFolderHoldingTheStoreIsLeftOutOfTheBackup)
{
    const QString app = editor();
    writeDataFile(support() + "/com.acme.editor/prefs.plist", "prefs");
    writeDataFile(support() + "/Editor/notes.txt", "notes");
    chooseLocation(support() + "/com.acme.editor");
    // One folder is found by the bundle identifier, the other by the app's name.
    EXPECT_EQ(backups.dataLocations(app, id), QStringList({support() + "/com.acme.editor", support() + "/Editor"}));
    // Copying the folder that holds the store would copy the store into itself, so only the other
    // one remains.
    EXPECT_EQ(backups.dataLocationsToBackUp(app, id), QStringList({support() + "/Editor"}));

    const Outcome outcome = snapshot(app);
    ASSERT_EQ(caseName(outcome.value), "saved");
    ASSERT_EQ(outcome.manifest->locations.size(), 1);
    EXPECT_EQ(outcome.manifest->locations.at(0).folder, "Editor");
}

TEST_F(AppDataBackupsTest, ASavedSnapshotShowsProgressBumpsTheStateAndTrimsTheStoreToItsBudget)
{
    const QString app = editor();
    writeDataFile(support() + "/com.acme.editor/prefs.plist", "prefs");
    const QString older = makeSnapshot(appFolder("com.acme.other") + "/Snapshot", "com.acme.other", olderDate,
                                       DataBackup::SnapshotKind::manual);
    // Each file takes 6 GB of its own: two snapshots of two files each are over the store's 20 GB.
    sizes.fallback = 6'000'000'000;
    QSignalSpy progress(&DataProgress::shared(), &DataProgress::entriesChanged);
    QSignalSpy state(&BackupState::shared(), &BackupState::revisionChanged);

    const Outcome outcome = snapshot(app);
    ASSERT_EQ(caseName(outcome.value), "saved");
    const QList<DataBackup::Snapshot> kept = DataBackup::snapshots(appFolder(id) + "/Snapshot");
    ASSERT_EQ(kept.size(), 1);
    // The manifest read back from disk must equal the one handed out with the outcome.
    EXPECT_EQ(kept.at(0).manifest, *outcome.manifest);
    EXPECT_EQ(kept.at(0).manifest.kind, "scheduled");
    // Together the snapshots take 2 × 2 × 6 = 24 GB; dropping the older leaves 12 GB, under the
    // 20. It belongs to another app and was made by hand, so neither spares it.
    EXPECT_FALSE(QFile::exists(older));
    // At least one change for the entry appearing and one for it going away; none may remain
    // afterwards.
    EXPECT_GE(progress.count(), 2);
    EXPECT_FALSE(DataProgress::shared().entry(id));
    EXPECT_TRUE(countReaches([&] { return state.count(); }, 1));
}

TEST_F(AppDataBackupsTest, TheLatestDataBackupPrefersTheDataOnlySnapshotOnEqualDates)
{
    const QString dataOnly =
        makeSnapshot(appFolder(id) + "/Snapshot", id, firstDate, DataBackup::SnapshotKind::scheduled);
    const QString beside = makeSnapshot(appFolder(id), id, firstDate, DataBackup::SnapshotKind::beforeUpdate, "0.9");
    ASSERT_TRUE(backups.latestDataBesideArchives(id));
    // This lookup sees only snapshots lying directly in the app's folder, not those under its
    // Snapshot folder.
    EXPECT_EQ(backups.latestDataBesideArchives(id)->url, beside);
    EXPECT_EQ(backups.latestDataBackup(id)->url, dataOnly);
    EXPECT_EQ(backups.latestDataManifest(id)->kind, "scheduled");

    // One second newer is enough to win, so the data-only preference settles ties and nothing
    // more.
    const QString later = makeSnapshot(appFolder(id), id, Timestamp{firstDate.secondsSinceReferenceDate + 1},
                                       DataBackup::SnapshotKind::beforeUpdate, "1.1");
    EXPECT_EQ(backups.latestDataBackup(id)->url, later);
    EXPECT_FALSE(backups.latestDataBackup("com.acme.other"));
}

TEST_F(AppDataBackupsTest, FindsOnlyThisAppsDataBackups)
{
    const QString dataOnly =
        makeSnapshot(appFolder(id) + "/Snapshot", id, firstDate, DataBackup::SnapshotKind::scheduled);
    const QString beside = makeSnapshot(appFolder(id), id, firstDate, DataBackup::SnapshotKind::beforeUpdate);
    const QString others =
        makeSnapshot(appFolder("com.acme.other"), "com.acme.other", firstDate, DataBackup::SnapshotKind::beforeUpdate);
    // A restore pair names the live folder first, then its copy inside the snapshot.
    const QList<DataBackup::RestorePair> pairs{{support() + "/com.acme.editor", dataOnly + "/com.acme.editor"}};
    EXPECT_EQ(backups.findDataSnapshot(dataOnly, id, editor()), pairs);
    EXPECT_EQ(backups.findDataSnapshot(beside, id, editor()),
              (QList<DataBackup::RestorePair>{{support() + "/com.acme.editor", beside + "/com.acme.editor"}}));
    EXPECT_FALSE(backups.findDataSnapshot(others, id, editor()));
    // The same snapshot is found under its own identifier, so the refusal above comes from the
    // identifier and not from a faulty snapshot. This test builds no Other.app, so the bundle need
    // not exist.
    EXPECT_TRUE(backups.findDataSnapshot(others, "com.acme.other", systemRoot() + "/Applications/Other.app"));
}

TEST_F(AppDataBackupsTest, AnAppFolderHoldingOnlyASidecarHasBackups)
{
    // The sidecar lies there with no archive or snapshot beside it, and still counts.
    writeDataFile(appFolder(id) + "/.quillmoss-app.json", "{}");
    EXPECT_TRUE(backups.hasBackups(id));
    EXPECT_FALSE(backups.hasBackups("com.acme.other"));
}

TEST_F(AppDataBackupsTest, BackupSpaceIsTheHomeVolumesWhileTheChosenDriveIsMissing)
{
    chooseLocation(drive());
    const std::optional<DataBackup::Space> space = settle(backups.backupSpace());
    ASSERT_TRUE(space);
    EXPECT_EQ(volumes.asked().last(), QDir::homePath());
    EXPECT_EQ(space->free, volumes.facts("/")->availableBytes);

    // The drive is back; the store's folder on it is not made yet, then it is.
    makeFolder(drive());
    // Run for the path it asks about: with the store's folder still missing, that is the drive
    // itself.
    settle(backups.backupSpace());
    EXPECT_EQ(volumes.asked().last(), drive());
    makeFolder(driveRoot());
    settle(backups.backupSpace());
    EXPECT_EQ(volumes.asked().last(), driveRoot());
}

// Before anything is kept the store's folder is not there yet: the space is that of the volume
// it will be made on, not none.
TEST_F(AppDataBackupsTest, BackupSpaceOfAStoreNotMadeYetIsItsNearestFoldersVolume)
{
    // Removes the store's folder along with its parent, so the search has to climb two levels,
    // past Rollback.noindex and Quillmoss, to reach support().
    ASSERT_TRUE(QDir(support() + "/Quillmoss").removeRecursively());
    ASSERT_TRUE(QFileInfo(support()).isDir());
    // The system's volume facts have none for a path that is not there.
    ASSERT_TRUE(settle(backups.backupSpace()));
    EXPECT_EQ(volumes.asked().last(), support());
}
