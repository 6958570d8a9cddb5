#include "ForeignData.h"

#include "backups/AppDataBackups.h"
#include "backups/BackupApps.h"
#include "backups/BackupState.h"
#include "backups/DataProgress.h"
#include "backups/DataSnapshots.h"
#include "backups/DataUpkeep.h"
#include "backups/RollbackStore.h"
#include "download/SparkleInstallRunningApps.h"
#include "platform/ProcessTable.h"
#include "rollback/DataRestorer.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/FakeArchiver.h"
#include "support/FakeFileCloner.h"
#include "support/FakePrivateSize.h"
#include "support/FakeTrash.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/ModelFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

const QString id = QStringLiteral("com.acme.editor");
const QString failed = QStringLiteral("Couldn’t restore Editor’s data. It was left as it was.");

QString support()
{
    return testHome() + "/.local/share";
}

QString root()
{
    return support() + "/Quillmoss/Rollback.noindex";
}

QString dayTime(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODate);
}

} // namespace

// A model, the real store and data backups over the test's folders, the process table of this
// machine, real snapshots of an app's two data folders, and a Trash of the test's own.
class RestoreDataTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US"));
        m_previousTrash = DataBackup::trashItem();
        DataBackup::setTrashItem(
            [this](const QString &path) { return !refused.contains(path) && trash.moveToTrash(path); });
        model = makeModel();
        restorer = std::make_unique<DataRestorer>(
            *model, DataRestorer::Parts{store, backups, apps, *running, cloner, clock,
                                        [this](const QString &) { return dataJobAllowed; }, dayTime});
        editor = AppBundleBuilder("Editor").identifier(id).build(systemRoot() + "/Applications");
        record = makeRecord(id, std::nullopt, UpdateSource::sparkle, QStringLiteral("Editor"));
        record.app.path = QUrl::fromLocalFile(editor);
    }
    void TearDown() override { DataBackup::setTrashItem(m_previousTrash); }

    // The app's data folders say `text`; answers the snapshot then taken of them.
    DataBackup::Snapshot snapshotOf(const QString &app, const QString &bundleID, const QByteArray &text)
    {
        for (const QString &folder : {bundleID, QFileInfo(app).completeBaseName()})
            EXPECT_TRUE(writeFile(support() + "/" + folder + "/data.txt", text));
        const DataBackup::Outcome outcome =
            settle(backups.snapshotData(app, bundleID, QStringLiteral("1.0"), DataBackup::SnapshotKind::manual));
        EXPECT_EQ(rawValue(outcome.value), "saved");
        clock.advance(1h);
        return DataBackup::snapshots(root() + "/" + bundleID + "/Snapshot").first();
    }
    static QByteArray said(const QString &folder) { return readFile(support() + "/" + folder + "/data.txt"); }

    // A removed app that came back and waits for its data.
    void returned()
    {
        const Timestamp now = Timestamp::fromDateTime(clock.now());
        BackupApps::writeKeptAppInfo({"Editor", "Editor.app", now, now, std::nullopt}, id, root());
        model->setWaitingReturnIDs({id});
    }
    bool returnHandled() const
    {
        const auto info = BackupApps::readKeptAppInfo(id, root());
        return info && info->returnHandled.value_or(false);
    }

    void expectIdle()
    {
        EXPECT_TRUE(model->dataBusyIDs().isEmpty());
        EXPECT_FALSE(model->restoringData());
        EXPECT_EQ(DataProgress::shared().entry(id), std::nullopt);
    }
    void settleRestore()
    {
        ASSERT_TRUE(eventually([this] { return !restorer->restoreTask() || restorer->restoreTask().isFinished(); }));
        drainEvents();
    }

    FakeVolumeInfo volumes;
    FakeTreeCopier copier;
    RollbackStore store{defaults, folders, volumes, copier};
    FakePrivateSize sizes;
    FakeFileCloner cloner;
    std::unique_ptr<ProcessTable> processes = ProcessTable::system();
    AppDataBackups backups{store, folders, volumes, sizes, cloner, *processes, clock};
    FakeArchiver archiver;
    BackupApps apps{store, archiver, clock};
    std::unique_ptr<RunningApps> running = RunningApps::processTable();
    FakeTrash trash{testRoot() + "/Trash"};
    QStringList refused;
    bool dataJobAllowed = true;
    std::unique_ptr<QuillmossModel> model;
    std::unique_ptr<DataRestorer> restorer;
    QString editor;
    AppRecord record;

private:
    DataBackup::TrashItem m_previousTrash;
};

TEST_F(RestoreDataTest, AnOpenAppMustQuitFirst)
{
    const DataBackup::Snapshot snapshot = snapshotOf(editor, id, "saved");
    returned();
    const QString executable = editor + "/Contents/MacOS/Editor";
    QFile::remove(executable);
    ASSERT_TRUE(QFile::copy(QFileInfo(QStandardPaths::findExecutable("sleep")).canonicalFilePath(), executable));
    QProcess app;
    app.start(executable, {"30"});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(record.app.path, *running); }));

    EXPECT_EQ(restorer->restoreData(record, snapshot.url), "Quit Editor to restore its data.");
    EXPECT_EQ(model->waitingReturnIDs(), QSet<QString>{id});
    expectIdle();
    drainEvents();
    EXPECT_FALSE(returnHandled());
    EXPECT_EQ(said(id), "saved");
    app.kill();
    app.waitForFinished();
}

TEST_F(RestoreDataTest, RefusalsBeforeTheStartChangeNothing)
{
    const DataBackup::Snapshot snapshot = snapshotOf(editor, id, "saved");
    const QString other = AppBundleBuilder("Other").identifier("com.acme.other").build(systemRoot() + "/Applications");
    const DataBackup::Snapshot othersSnapshot = snapshotOf(other, "com.acme.other", "other's");
    // A copy of the snapshot whose manifest says the copy never finished.
    const QString unfinished = root() + "/" + id + "/Snapshot/1.0 unfinished.data";
    ASSERT_TRUE(QDir().mkpath(unfinished));
    DataBackup::Manifest manifest = snapshot.manifest;
    manifest.complete = false;
    ASSERT_TRUE(DataBackup::writeManifest(manifest, unfinished));
    ASSERT_TRUE(writeFile(support() + "/" + id + "/data.txt", "current"));

    const struct Row {
        const char *name;
        QString snapshot;
        bool dataJobAllowed;
        bool restoring;
        std::optional<QString> error;
    } rows[] = {
        {"a data job may not start", snapshot.url, false, false, std::nullopt},
        {"a restore runs", snapshot.url, true, true, std::nullopt},
        {"an unfinished snapshot", unfinished, true, false, std::nullopt},
        {"no snapshot there", root() + "/" + id + "/Snapshot/none.data", true, false, std::nullopt},
        {"another app's snapshot", othersSnapshot.url, true, false, failed},
    };
    returned();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        model->setLastError(std::nullopt);
        dataJobAllowed = row.dataJobAllowed;
        model->setRestoringData(row.restoring);
        EXPECT_EQ(restorer->restoreData(record, row.snapshot), std::nullopt);
        EXPECT_EQ(model->lastError(), row.error);
        EXPECT_TRUE(model->dataBusyIDs().isEmpty());
        EXPECT_EQ(DataProgress::shared().entry(id), std::nullopt);
        EXPECT_EQ(model->waitingReturnIDs(), QSet<QString>{id});
        EXPECT_FALSE(restorer->restoreTask());
    }
    drainEvents();
    EXPECT_FALSE(returnHandled());
    EXPECT_EQ(said(id), "current");
}

TEST_F(RestoreDataTest, DataThatIsNotTheAppsOwnIsRefusedAndNothingIsReplaced)
{
    const ForeignDataPlaces places{id, support() + "/" + id, support() + "/com.acme.other", testRoot() + "/outside"};
    ASSERT_TRUE(writeFile(places.other + "/data.txt", "other's"));
    ASSERT_TRUE(writeFile(places.outside + "/data.txt", "outside"));
    for (const ForeignData &c : foreignDataCases(places)) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ownFolderAgain(places.own));
        const DataBackup::Snapshot snapshot = snapshotOf(editor, id, "saved");
        ASSERT_TRUE(writeFile(places.own + "/data.txt", "current"));
        if (!c.make(snapshot.url)) {
            EXPECT_NE(::geteuid(), 0u) << "the case could not be made";
            continue;
        }
        const auto everything = [&] {
            return folderSnapshot(places.own) + folderSnapshot(places.other) + folderSnapshot(places.outside)
                   + folderSnapshot(snapshot.url);
        };
        const QStringList before = everything();
        model->setLastError(std::nullopt);

        EXPECT_EQ(restorer->restoreData(record, snapshot.url), std::nullopt);
        drainEvents();

        EXPECT_EQ(model->lastError(), failed);
        EXPECT_FALSE(restorer->restoreTask());
        expectIdle();
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(history->entries().isEmpty());
    }
    EXPECT_EQ(said("com.acme.other"), "other's");
}

TEST_F(RestoreDataTest, AFailedRestoreLeavesTheDataAndClearsTheMarks)
{
    const DataBackup::Snapshot snapshot = snapshotOf(editor, id, "saved");
    ASSERT_TRUE(writeFile(support() + "/" + id + "/data.txt", "current"));
    // An interrupted restore's journal waits for the next launch.
    ASSERT_TRUE(writeFile(store.restoreJournalURL(), "{}"));
    returned();
    const qint64 revision = BackupState::shared().revision();

    // The restore may end before the call returns when its first step is done at once, so the
    // marks are watched as they change.
    bool marked = false;
    QObject::connect(model.get(), &QuillmossModel::dataBusyIDsChanged, model.get(),
                     [&] { marked = marked || (model->restoringData() && model->dataBusyIDs() == QSet<QString>{id}); });
    QObject::connect(model.get(), &QuillmossModel::restoringDataChanged, model.get(),
                     [&] { marked = marked || (model->restoringData() && model->dataBusyIDs() == QSet<QString>{id}); });
    EXPECT_EQ(restorer->restoreData(record, snapshot.url), std::nullopt);
    // Accepted: the app no longer waits for its data, and it is busy until the end.
    EXPECT_TRUE(model->waitingReturnIDs().isEmpty());
    settleRestore();
    EXPECT_TRUE(marked);

    EXPECT_EQ(model->lastError(), failed);
    expectIdle();
    EXPECT_EQ(said(id), "current");
    EXPECT_TRUE(history->entries().isEmpty());
    EXPECT_EQ(model->completionNotice(), std::nullopt);
    // Marking the return handled changes the store too.
    EXPECT_GT(BackupState::shared().revision(), revision);
    EXPECT_TRUE(eventually([this] { return returnHandled(); }));
}

TEST_F(RestoreDataTest, ARestoreTellsWhereTheEarlierDataWent)
{
    const struct Row {
        const char *name;
        // The earlier data the Trash refuses.
        QStringList refused;
        QString ending;
        std::optional<QString> note;
    } rows[] = {
        {"all in the Trash", {}, ". Its earlier data is in the Trash.", std::nullopt},
        {"one left beside",
         {support() + "/Editor.quillmoss-newer"},
         ". Some of its earlier data was left beside it.",
         "Some data couldn’t be moved and was left in place: " + support() + "/Editor.quillmoss-newer."},
    };
    // The newest snapshot is the one put back.
    snapshotOf(editor, id, "older");
    const DataBackup::Snapshot newest = snapshotOf(editor, id, "saved");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(support() + "/Editor.quillmoss-newer/data.txt");
        QDir(support() + "/Editor.quillmoss-newer").removeRecursively();
        for (const QString &folder : {id, QStringLiteral("Editor")})
            ASSERT_TRUE(writeFile(support() + "/" + folder + "/data.txt", "current"));
        refused = row.refused;
        const qsizetype recorded = history->entries().size();

        EXPECT_EQ(restorer->restoreLatestData(record), std::nullopt);
        settleRestore();

        expectIdle();
        EXPECT_EQ(model->lastError(), std::nullopt);
        EXPECT_EQ(said(id), "saved");
        EXPECT_EQ(said("Editor"), "saved");
        EXPECT_EQ(model->completionNotice(),
                  "Restored Editor’s data from " + dayTime(newest.manifest.date.toDateTime()) + row.ending);
        EXPECT_EQ(model->completionIcons(), QList<QUrl>{record.app.path});
        ASSERT_EQ(history->entries().size(), recorded + 1);
        // Newest first.
        const HistoryEntry &entry = history->entries().first();
        EXPECT_EQ(entry.kind, HistoryEntry::Kind::data);
        EXPECT_EQ(entry.itemID, id);
        EXPECT_EQ(entry.source, "Data backup");
        EXPECT_EQ(entry.outcome, HistoryEntry::Outcome{HistoryEntry::Outcome::DataRestored{newest.manifest.date}});
        EXPECT_EQ(entry.note, row.note);
        // The snapshot stays as it was.
        EXPECT_EQ(readFile(newest.url + "/" + id + "/data.txt"), "saved");
    }
}

TEST_F(RestoreDataTest, NoSnapshotNothingToRestore)
{
    ASSERT_TRUE(writeFile(support() + "/" + id + "/data.txt", "current"));
    // Data kept beside a kept version is no snapshot of the snapshot folder.
    const QString beside = root() + "/" + id + "/1.0.data";
    DataBackup::Manifest manifest;
    manifest.bundleID = id;
    manifest.locations = {{support() + "/" + id, id, 5, 1, {}}};
    ASSERT_TRUE(writeFile(beside + "/" + id + "/data.txt", "kept"));
    ASSERT_TRUE(DataBackup::writeManifest(manifest, beside));

    EXPECT_EQ(restorer->restoreLatestData(record), std::nullopt);
    EXPECT_FALSE(restorer->restoreTask());
    expectIdle();
    EXPECT_EQ(said(id), "current");
}
