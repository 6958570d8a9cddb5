#include "RollbackFixture.h"

#include "backups/DataManifest.h"
#include "download/DownloadLog.h"
#include "queue/QueueLog.h"
#include "support/LogCapture.h"

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

using RollbackTest = RollbackFixture;

const QByteArray olderRows = "rows of 1.9";
const QByteArray newerRows = "rows of 2.0";

TEST_F(RollbackTest, ARollbackIsOfferedOnlyToAnEarlierVersionWithinTheWindowOfAnAppNotHeld)
{
    struct Case {
        const char *name;
        QString archive;
        QString shortVersion;
        std::optional<QString> build;
        int ageDays = 0;
        bool held = false;
        bool offered;
    };
    const Case cases[] = {
        {"the installed version and build", "2.4.1 (512).zip", "2.4.1", "512", 0, false, false},
        {"a build equal to the version", "3.0.zip", "3.0", "3.0", 0, false, false},
        {"an earlier version", "1.9.zip", "2.0", std::nullopt, 0, false, true},
        {"an earlier version, held", "1.9.zip", "2.0", std::nullopt, 0, true, false},
        {"an earlier version past the window", "1.9.zip", "2.0", std::nullopt, 8, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(appFolder()).removeRecursively();
        const QString archive = appFolder() + u'/' + c.archive;
        ASSERT_TRUE(writeFile(archive, "zip"));
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(clock.now().addDays(-c.ageDays), QFileDevice::FileModificationTime));
        file.close();
        model->setRollbackHeldIDs(c.held ? IdSet{id()} : IdSet{});
        InstalledApp app;
        app.bundleIdentifier = id();
        app.shortVersion = c.shortVersion;
        app.buildVersion = c.build;
        EXPECT_EQ(center->canRollBack(app), c.offered);
    }
}

TEST_F(RollbackTest, ARollbackWithDataAndItsUndoGoBackAndForthThroughTheStore)
{
    updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
    ASSERT_TRUE(center->canRollBack(installedRecord().app));

    rollBack(true, true);

    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_EQ(versionOnDisk(), QStringLiteral("1.9"));
    EXPECT_EQ(dataOnDisk(), olderRows);
    EXPECT_TRUE(defaultsCalls().contains(QStringLiteral("import")));
    EXPECT_EQ(model->rollbackHeldIDs(), IdSet{id()});
    EXPECT_EQ(heldInDefaults(), QStringList{id()});
    EXPECT_EQ(model->completionNotice(),
              QStringLiteral("Rolled back Example, its settings and data to 1.9. Automatic updates paused."));
    ASSERT_TRUE(model->completionUndo());
    // The forward copy holds 2.0 and the data it replaced, sealed as a snapshot of its own.
    EXPECT_EQ(archives.forwardArchive(id()), forwardFolder() + QStringLiteral("/2.0.zip"));
    const std::optional<DataBackup::Manifest> forwardData =
        DataBackup::readCompleteManifest(forwardFolder() + QStringLiteral("/2.0.data"));
    ASSERT_TRUE(forwardData);
    EXPECT_EQ(forwardData->version, QStringLiteral("2.0"));
    EXPECT_EQ(readFile(forwardFolder() + QStringLiteral("/2.0.data/") + id() + QStringLiteral("/data.db")), newerRows);
    // The kept version used is gone, so nothing older is offered now.
    EXPECT_FALSE(archives.rollbackArchive(id()));
    QList<HistoryEntry> entries = entriesFor(id());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].outcome.value.index(),
              HistoryEntry::Outcome::Value(HistoryEntry::Outcome::RolledBack{}).index());
    EXPECT_EQ(entries[0].from, QStringLiteral("2.0"));
    EXPECT_EQ(entries[0].to, QStringLiteral("1.9"));
    EXPECT_EQ(entries[0].source, QStringLiteral("Rollback"));
    ASSERT_TRUE(entries[0].verification);
    EXPECT_TRUE(entries[0].verification->signatureValid);
    EXPECT_EQ(entries[0].verification->sameDeveloper, true);

    // The notice's undo, after the scan that lists 1.9.
    listAndChoose({installedRecord()});
    QCoro::waitFor(model->completionUndo()());
    settle();

    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_EQ(versionOnDisk(), QStringLiteral("2.0"));
    EXPECT_EQ(dataOnDisk(), newerRows);
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Example is back on 2.0."));
    EXPECT_FALSE(model->completionUndo());
    EXPECT_TRUE(model->rollbackHeldIDs().isEmpty());
    EXPECT_EQ(heldInDefaults(), QStringList{});
    EXPECT_FALSE(archives.forwardArchive(id()));
    // 1.9 is kept again, with the data it had.
    EXPECT_EQ(archives.rollbackArchive(id()), appFolder() + QStringLiteral("/1.9.zip"));
    const std::optional<DataBackup::Summary> keptData = QCoro::waitFor(center->loadRollbackDataSummary(id()));
    ASSERT_TRUE(keptData);
    EXPECT_EQ(readFile(keptData->url + u'/' + id() + QStringLiteral("/data.db")), olderRows);
    entries = entriesFor(id());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].source, QStringLiteral("Rollback undone"));
    EXPECT_EQ(entries[0].from, QStringLiteral("1.9"));
    EXPECT_EQ(entries[0].to, QStringLiteral("2.0"));
    EXPECT_EQ(entries[0].note, std::nullopt);
}

TEST_F(RollbackTest, TheNoticesUndoWorksBeforeTheRecordsListTheRolledBackVersion)
{
    updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
    // A scan runs as the rollback ends: the rollback's own waits behind it, and until it has run
    // the records still list 2.0 while the notice offers its undo.
    model->setScanning(true);
    rollBack(false, false);
    model->setScanning(false);
    ASSERT_EQ(versionOnDisk(), QStringLiteral("1.9"));
    ASSERT_EQ(model->recordsByID().value(id()).app.shortVersion, QStringLiteral("2.0"));
    ASSERT_TRUE(model->completionUndo());

    const QuillmossModel::AsyncAction undo = model->completionUndo();
    model->dismissCompletionNotice();
    QCoro::waitFor(undo());
    settle();

    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_EQ(versionOnDisk(), QStringLiteral("2.0"));
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Example is back on 2.0."));
    EXPECT_TRUE(model->rollbackHeldIDs().isEmpty());
    // Its history names the version undone, as it is on disk.
    EXPECT_EQ(entriesFor(id()).first().from, QStringLiteral("1.9"));
}

TEST_F(RollbackTest, AnAppThatDoesNotQuitInAMinuteIsLeftAsItWas)
{
    updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
    launch(true);
    const LogCapture log;
    const QByteArray executable = readFile(bundle() + QStringLiteral("/Contents/MacOS/Example"));

    rollBack(false, false);

    EXPECT_EQ(model->lastError(), QStringLiteral("Example didn’t quit in time. Quit it, then update again."));
    EXPECT_EQ(readFile(bundle() + QStringLiteral("/Contents/MacOS/Example")), executable);
    EXPECT_EQ(versionOnDisk(), QStringLiteral("2.0"));
    EXPECT_EQ(dataOnDisk(), newerRows);
    EXPECT_TRUE(archives.rollbackArchive(id()));
    EXPECT_TRUE(entriesFor(id()).isEmpty());
    EXPECT_TRUE(model->rollbackHeldIDs().isEmpty());
    EXPECT_TRUE(isRunning());
    EXPECT_FALSE(log.contains(lcDownload(), QtInfoMsg, u"Relaunching"));
}

TEST_F(RollbackTest, AnArchiveThatDoesNotUnpackChangesNothingAndReopensTheApp)
{
    updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
    ASSERT_TRUE(writeFile(appFolder() + QStringLiteral("/1.9.zip"), "not a zip"));
    launch();
    const LogCapture log;

    rollBack(true, true);

    EXPECT_EQ(model->lastError(), QStringLiteral("Couldn't roll back Example."));
    EXPECT_EQ(versionOnDisk(), QStringLiteral("2.0"));
    EXPECT_EQ(dataOnDisk(), newerRows);
    EXPECT_TRUE(entriesFor(id()).isEmpty());
    EXPECT_TRUE(model->rollbackHeldIDs().isEmpty());
    EXPECT_FALSE(archives.forwardArchive(id()));
    // The copy of 2.0 staged for the forward copy went with its staging folder.
    EXPECT_TRUE(QDir(storeRoot() + QStringLiteral("/.staging")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_TRUE(log.contains(lcDownload(), QtInfoMsg, u"Relaunching updated app Example.app"));
}

TEST_F(RollbackTest, DataThatCannotBePutBackLeavesTheRollbackStandingAndTheDataAsItWas)
{
    updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
    // An earlier restore's set-aside copy is in the way.
    ASSERT_TRUE(writeFile(dataFolder() + QStringLiteral(".quillmoss-newer/old.db"), "older still"));

    rollBack(false, true);

    EXPECT_EQ(versionOnDisk(), QStringLiteral("1.9"));
    EXPECT_EQ(dataOnDisk(), newerRows);
    EXPECT_EQ(
        model->completionNotice(),
        QStringLiteral("Rolled back Example to 1.9, but its data couldn’t be put back. Automatic updates paused."));
    EXPECT_EQ(model->rollbackHeldIDs(), IdSet{id()});
    const QList<HistoryEntry> entries = entriesFor(id());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].note, QStringLiteral("Its data couldn’t be put back, so it was left as it was."));
}

TEST_F(RollbackTest, ACopySealedByAnotherTeamIsRolledBackHeldAndReported)
{
    updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"), QStringLiteral("OTHER"));
    const LogCapture log;

    rollBack(false, false);

    EXPECT_EQ(versionOnDisk(), QStringLiteral("1.9"));
    EXPECT_EQ(model->completionNotice(),
              QStringLiteral("Rolled back Example to 1.9, but the restored copy didn’t pass Quillmoss’s checks."));
    EXPECT_TRUE(log.contains(lcQueue(), QtCriticalMsg, u"Rollback of Example restored but did not verify: "));
    EXPECT_EQ(model->rollbackHeldIDs(), IdSet{id()});
    const QList<HistoryEntry> entries = entriesFor(id());
    ASSERT_EQ(entries.size(), 1);
    ASSERT_TRUE(entries[0].verification);
    EXPECT_EQ(entries[0].verification->sameDeveloper, false);
    EXPECT_EQ(entries[0].verification->previousTeamID, QStringLiteral("TEAM1"));
}

TEST_F(RollbackTest, NothingStartsWhileTheStoreOrTheAppIsBusy)
{
    updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
    struct Case {
        const char *name;
        std::function<void()> busy;
        std::function<void()> done;
    };
    const Case cases[] = {
        {"a store move",
         [this] {
             model->setBackupMove(ProgressPair{0, 3});
         },
         [this] { model->setBackupMove(std::nullopt); }},
        {"a reinstall of the app", [this] { model->setReinstallingIDs({id()}); },
         [this] { model->setReinstallingIDs({}); }},
        {"a data restore", [this] { model->setRestoringData(true); }, [this] { model->setRestoringData(false); }},
        {"this app's data backup runs", [this] { model->setDataBusyIDs({id()}); },
         [this] { model->setDataBusyIDs({}); }},
        {"an unfinished update job",
         [this] {
             model->setJobs({UpdateJob{QStringLiteral("com.example.other"), QStringLiteral("Other")}});
         },
         [this] { model->setJobs({}); }},
        {"the store's drive away",
         [this] { defaults.setString(QString::fromUtf16(RollbackStore::locationKey), testRoot() + "/gone"); },
         [this] { defaults.remove(QString::fromUtf16(RollbackStore::locationKey)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.busy();
        center->rollBack(model->recordsByID().value(id()), true, true);
        EXPECT_FALSE(model->rollbackJob());
        drainEvents();
        c.done();
        EXPECT_EQ(versionOnDisk(), QStringLiteral("2.0"));
        EXPECT_TRUE(entriesFor(id()).isEmpty());
    }
}

TEST_F(RollbackTest, AForwardCopyTheStoreCannotFileOffersNoUndoAndKeepsItsDataInTheTrash)
{
    updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
    // Nothing may be made in the app's folder, so the forward copy cannot be filed there.
    ASSERT_TRUE(writeFile(forwardFolder(), "a file where the folder goes"));

    rollBack(false, true);

    EXPECT_EQ(versionOnDisk(), QStringLiteral("1.9"));
    EXPECT_EQ(dataOnDisk(), olderRows);
    EXPECT_EQ(model->completionNotice(),
              QStringLiteral("Rolled back Example, its settings and data to 1.9. Automatic updates paused."));
    EXPECT_FALSE(model->completionUndo());
    // The data 1.9 replaced is in the Trash, not deleted.
    bool trashedNewer = false;
    for (const QString &item : QDir(testRoot() + QStringLiteral("/Trash")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        trashedNewer =
            trashedNewer
            || readFile(testRoot() + QStringLiteral("/Trash/") + item + u'/' + id() + "/data.db") == newerRows;
    EXPECT_TRUE(trashedNewer) << trash.trashed().join(u", ").toStdString();
}

} // namespace
