#include "BackupsPageFixture.h"
#include "backups/BackupState.h"
#include "backups/DataUpkeep.h"
#include "records/RelativeDayTimeText.h"
#include "support/FakeTrash.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

constexpr std::chrono::hours day{24};

// The page over the real model, store and rollback side, as the app wires it, with the process
// table of this machine and a Trash of the test's own.
class BackupsActionsTest : public BackupsPageFixture
{
protected:
    void SetUp() override
    {
        BackupsPageFixture::SetUp();
        m_previousTrash = DataBackup::trashItem();
        DataBackup::setTrashItem([this](const QString &path) { return trash.moveToTrash(path); });
    }

    void TearDown() override
    {
        for (QProcess &process : m_apps) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_TRUE(eventually([this] { return model->dataBusyIDs().isEmpty(); }));
        drainEvents();
        DataBackup::setTrashItem(m_previousTrash);
        BackupsPageFixture::TearDown();
    }

    // Builds the groups again once the store's revision has moved on.
    static void rebuilt(BackupsPagePresenter &page)
    {
        drainEvents();
        page.source().rebuild();
        settle(page);
    }

    // Starts the app's executable (a copy of sleep); the process ends with `stop` or the test.
    QProcess &start(const AppRecord &record)
    {
        const QString executable = record.app.path.toLocalFile() + QStringLiteral("/Contents/MacOS/") + record.app.name;
        QFile::remove(executable);
        EXPECT_TRUE(QFile::copy(QFileInfo(QStandardPaths::findExecutable("sleep")).canonicalFilePath(), executable));
        QProcess &process = m_apps.emplace_back();
        process.start(executable, {QStringLiteral("60")});
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(record.app.path, *runningApps); }));
        return process;
    }
    void stop(QProcess &process, const AppRecord &record)
    {
        process.kill();
        process.waitForFinished();
        EXPECT_TRUE(eventually([&] { return !SparkleInstall::isAppRunning(record.app.path, *runningApps); }));
    }

    // A real snapshot of the app's data; its folder.
    QString snapshotOf(const AppRecord &record)
    {
        const DataBackup::Outcome outcome = quillmoss::test::settle(data.snapshotData(
            record.app.path.toLocalFile(), record.id(), QStringLiteral("1.0"), DataBackup::SnapshotKind::manual));
        EXPECT_EQ(rawValue(outcome.value), "saved");
        return DataBackup::snapshots(appFolder(record.id()) + QStringLiteral("/Snapshot")).value(0).url;
    }

    QString appFolder(const QString &id) const { return store.backupsRoot() + u'/' + id; }
    static qint64 revision() { return BackupState::shared().revision(); }

    FakeTrash trash{testRoot() + QStringLiteral("/Trash")};

private:
    std::list<QProcess> m_apps;
    DataBackup::TrashItem m_previousTrash;
};

TEST_F(BackupsActionsTest, ARestoreWaitsUntilTheAppQuitsAndReadsTheFolderAtThePress)
{
    const AppRecord notes = app(QStringLiteral("Notes"));
    listAndChoose({notes});
    const QString folder = snapshotOf(notes);
    ASSERT_FALSE(folder.isEmpty());
    const auto page = shownPage();
    const QString quit = QStringLiteral("Quit Notes to restore its data.");

    QProcess &running = start(notes);
    page->requestDataRestore(notes, folder);
    EXPECT_EQ(page->refusalText(), quit);
    EXPECT_FALSE(page->restoring());
    stop(running, notes);
    page->requestDataRestore(notes, folder);
    EXPECT_EQ(page->refusalText(), "");
    ASSERT_TRUE(page->restoring());
    EXPECT_EQ(page->restoring()->folder, folder);

    // The app opened again before the confirmation: the model's own refusal shows.
    QProcess &again = start(notes);
    page->confirmRestoreData();
    EXPECT_FALSE(page->restoring());
    EXPECT_EQ(page->refusalText(), quit);
    stop(again, notes);

    // A folder that holds no complete manifest now opens nothing and clears the refusal.
    page->requestDataRestore(notes, folder + QStringLiteral("-gone"));
    EXPECT_FALSE(page->restoring());
    EXPECT_EQ(page->refusalText(), "");

    page->requestDataRestore(notes, folder);
    page->confirmRestoreData();
    EXPECT_EQ(page->refusalText(), "");
    EXPECT_TRUE(model->dataBusyIDs().contains(notes.id()));
}

TEST_F(BackupsActionsTest, NotNowMarksTheReturnHandledAndTheCardGoes)
{
    const AppRecord notes = app(QStringLiteral("Notes"));
    listAndChoose({notes});
    ASSERT_FALSE(snapshotOf(notes).isEmpty());
    const Timestamp now = Timestamp::fromDateTime(clock.now());
    BackupApps::writeKeptAppInfo({"Notes", "Notes.app", now, now, std::nullopt}, notes.id(), store.backupsRoot());
    model->setWaitingReturnIDs({notes.id()});
    const auto page = shownPage();
    ASSERT_EQ(page->returnedIDs(), QStringList{notes.id()});

    page->dismissReturn(notes.id());
    EXPECT_TRUE(model->waitingReturnIDs().isEmpty());
    ASSERT_TRUE(eventually([&] {
        const auto info = BackupApps::readKeptAppInfo(notes.id(), store.backupsRoot());
        return info && info->returnHandled.value_or(false);
    }));
    rebuilt(*page);
    EXPECT_TRUE(page->returnedIDs().isEmpty());
}

TEST_F(BackupsActionsTest, TheDeleteConfirmationNamesTheApp)
{
    builder.kept(QStringLiteral("com.example.notes"), QStringLiteral("1.0"), day);
    listAndChoose({app(QStringLiteral("Notes"))});
    const auto page = shownPage();
    EXPECT_EQ(page->deleteGroupTitle(), "");
    page->askDeleteGroup(QStringLiteral("com.example.notes"));
    EXPECT_EQ(page->deleteGroupTitle(), "Delete Notes’s backups?");
    EXPECT_EQ(page->deleteGroupMessage(), "Its kept versions and data backups are removed from this Mac. Data kept "
                                          "from a version you rolled back from goes to the Trash.");
    const QList<BackupAlertButton> actions = page->deleteGroupActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).label, "Cancel");
    EXPECT_EQ(actions.at(0).role, "cancel");
    EXPECT_EQ(actions.at(1).label, "Delete");
    EXPECT_EQ(actions.at(1).role, "destructive");
    page->closeDeleteGroup();
    EXPECT_FALSE(page->deletingApp());
    EXPECT_TRUE(QFileInfo::exists(appFolder(QStringLiteral("com.example.notes"))));
}

TEST_F(BackupsActionsTest, DeletingAGroupRemovesEveryItemAndRaisesTheRevisionForEach)
{
    struct Case {
        const char *name;
        QString id;
        std::function<void(const QString &)> lay;
        int bumps;
    };
    const Case cases[] = {
        {"a data-only snapshot", QStringLiteral("com.acme.one"),
         [&](const QString &id) { builder.snapshot(id, QStringLiteral("1.0"), day); }, 1},
        {"three versions and a snapshot", QStringLiteral("com.acme.four"),
         [&](const QString &id) {
             builder.kept(id, QStringLiteral("1.0"), 4 * day, QStringLiteral("notes.db"));
             builder.kept(id, QStringLiteral("2.0"), 3 * day);
             builder.forward(id, QStringLiteral("3.0"), 2 * day);
             builder.snapshot(id, QStringLiteral("2.0"), day);
         },
         4},
        {"older snapshots the page does not list", QStringLiteral("com.acme.older"),
         [&](const QString &id) {
             builder.snapshot(id, QStringLiteral("1.0"), 3 * day);
             builder.snapshot(id, QStringLiteral("1.1"), day);
         },
         2},
    };
    for (const Case &c : cases) {
        c.lay(c.id);
        const auto page = shownPage();
        page->rowTapped(c.id);
        ASSERT_EQ(page->openIDText(), c.id) << c.name;
        const qint64 before = revision();
        page->askDeleteGroup(c.id);
        page->confirmDeleteGroup();
        EXPECT_FALSE(page->deletingApp()) << c.name;
        EXPECT_EQ(page->openIDText(), "") << c.name;
        EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(appFolder(c.id)); })) << c.name;
        EXPECT_TRUE(eventually([&] { return revision() >= before + c.bumps; })) << c.name;
        drainEvents();
        EXPECT_EQ(revision(), before + c.bumps) << c.name;
    }
}

TEST_F(BackupsActionsTest, ANewerCopysDataGoesToTheTrash)
{
    const QString id = QStringLiteral("com.acme.forward");
    const QString archive = builder.forward(id, QStringLiteral("3.0"), day);
    const QString kept = QFileInfo(archive).path() + QStringLiteral("/3.0.data");
    ASSERT_TRUE(writeFile(kept + QStringLiteral("/notes.db"), "rows"));
    DataBackup::Manifest manifest;
    manifest.bundleID = id;
    manifest.version = QStringLiteral("3.0");
    manifest.date = Timestamp::fromDateTime(builder.ago(day));
    ASSERT_TRUE(DataBackup::writeManifest(manifest, kept).isOk());
    const auto page = shownPage();

    QCoro::waitFor(page->deleteGroups({id}));
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(appFolder(id)); }));
    EXPECT_EQ(trash.trashed(), QStringList{kept});
}

TEST_F(BackupsActionsTest, NothingIsDeletedWhileOtherWorkHoldsTheApp)
{
    const AppRecord notes = app(QStringLiteral("Notes"));
    listAndChoose({notes});
    const QString archive = builder.kept(notes.id(), QStringLiteral("1.0"), day, QStringLiteral("notes.db"));
    struct Case {
        const char *name;
        std::function<void()> hold;
    };
    const Case cases[] = {
        {"a rollback",
         [&] {
             model->setRollbackJob(RollbackJob{QStringLiteral("com.other"), QStringLiteral("O")});
         }},
        {"its update job",
         [&] {
             model->setJobs({UpdateJob{notes.id(), QStringLiteral("Notes")}});
         }},
        {"a store move",
         [&] {
             model->setBackupMove(ProgressPair{1, 3});
         }},
        {"its reinstall", [&] { model->setReinstallingIDs({notes.id()}); }},
    };
    for (const Case &c : cases) {
        const auto page = shownPage();
        c.hold();
        const qint64 before = revision();
        QCoro::waitFor(page->deleteGroups({notes.id()}));
        drainEvents();
        EXPECT_TRUE(QFileInfo::exists(archive)) << c.name;
        EXPECT_EQ(revision(), before) << c.name;
        model->setRollbackJob(std::nullopt);
        model->setJobs({});
        model->setBackupMove(std::nullopt);
        model->setReinstallingIDs({});
    }
}

TEST_F(BackupsActionsTest, ReinstallAsksWhetherDataIsKeptAndCloses)
{
    const QString id = QStringLiteral("com.acme.gone");
    const QString archive = builder.kept(id, QStringLiteral("2.1 (345)"), day);
    const auto page = shownPage();
    page->rowTapped(id);
    page->askReinstall(archive);
    ASSERT_TRUE(page->reinstallSheet());
    EXPECT_FALSE(page->reinstallSheet()->request().hasData);
    EXPECT_FALSE(page->reinstallWithData());
    EXPECT_EQ(page->reinstallSheet()->title(), "Reinstall com.acme.gone 2.1?");
    page->reinstallSheet()->cancel();
    drainEvents();
    EXPECT_FALSE(page->reinstallSheet());

    model->setReinstallingIDs({id});
    page->askReinstall(archive);
    EXPECT_FALSE(page->reinstallSheet());
}

} // namespace

namespace {

TEST_F(BackupsActionsTest, TheRestoreQuestionNamesThePickedSnapshotAndComparesItsLabel)
{
    AppRecord notes = app(QStringLiteral("Notes"));
    notes.app.shortVersion = QStringLiteral("2.0");
    notes.app.buildVersion = QStringLiteral("2000");
    listAndChoose({notes});
    const QString older = builder.snapshot(notes.id(), QStringLiteral("2.0"), 3 * day);
    const QString newer = builder.snapshot(notes.id(), QStringLiteral("2.0 (2000)"), day);
    const auto page = shownPage();
    EXPECT_EQ(page->restoreDataTitle(), "");

    const QString third =
        QStringLiteral(" This data was saved with 2.0. Data from another version may not open in 2.0.");
    struct Case {
        const char *name;
        QString folder;
        QDateTime date;
        bool warns;
    };
    const Case cases[] = {
        {"a snapshot labelled by its version alone", older, builder.ago(3 * day), true},
        {"a snapshot labelled as the installed app is", newer, builder.ago(day), false},
    };
    for (const Case &c : cases) {
        page->requestDataRestore(notes, c.folder);
        ASSERT_TRUE(page->restoring()) << c.name;
        const QString when = relativeDayTimeText(c.date, clock.now(), model->appLocale(), QTimeZone::utc());
        EXPECT_EQ(page->restoreDataTitle(), QStringLiteral("Restore Notes’s data from %1?").arg(when)) << c.name;
        EXPECT_EQ(page->restoreDataMessage(), QStringLiteral("The data it has now goes to the Trash, so you can get it "
                                                             "back. Notes stays on 2.0; only its data changes.")
                                                  + (c.warns ? third : QString()))
            << c.name;
        page->closeRestore();
        EXPECT_EQ(page->restoreDataTitle(), "") << c.name;
    }
    const QList<BackupAlertButton> actions = page->restoreDataActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).label, "Cancel");
    EXPECT_EQ(actions.at(1).label, "Restore data");
    EXPECT_EQ(actions.at(1).role, "destructive");
}

} // namespace
