/*
 * Checks the presenter behind the detail sheet's buttons, switches and data section against a real
 * model. Work outside the model goes through callbacks that write a line into `calls`, and closing
 * the sheet is counted in `dismissals`, so a test can tell what was asked for and whether the
 * sheet stayed open. The data folders and the kept data's summary arrive asynchronously, which is
 * why tests wait with `eventually` before they read anything that depends on them. One test starts
 * a real process, because whether the app runs is read from the process table.
 */
#include "ui/detail/DetailActionsPresenter.h"
#include "backups/DataProgress.h"
#include "download/SparkleInstallRunningApps.h"
#include "platform/RunningApps.h"
#include "support/Eventually.h"
#include "support/ModelFixture.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "ui/detail/DataRestorePromptPresenter.h"
#include "ui/detail/DetailPresenter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// Shared setup for the presenter tests. A test builds a DetailPresenter from detailServices() and
// then a DetailActionsPresenter on top of it; declared in that order, the detail is destroyed
// last.
class DetailActionsTest : public test::ModelFixture
{
protected:
    DetailActionsTest() { defaults.setString(u"appLanguage"_s, u"en_US"_s); }

    DetailPresenter::Services detailServices()
    {
        return {
            .model = *model,
            .history = *history,
            .clock = clock,
            .progress = progress,
            .backupState = backupState,
            // By value: a load may still run on the thread pool after the test ended.
            .dataLocations = [folder = data.path()](const QString &, const QString &) { return QStringList{folder}; },
            .backupsRoot = [this] { return store.path(); },
            .dismiss = [this] { ++dismissals; },
            .zone = QTimeZone::utc()};
    }

    // Most callbacks only record their arguments. Answers such as `backUpRefusal`, `backedUp` and
    // `keptData` are read from the fixture at the time of the call, so a test can change them
    // after the presenter was built.
    DetailActionsPresenter::Operations operations()
    {
        return {.updateApp = [this](const AppRecord &record) { calls.append("update " + record.id()); },
                .openUrl = [this](const QUrl &url) { calls.append("open " + url.toString()); },
                .loadRollbackDataSummary = [this](QString) -> QCoro::Task<std::optional<DataBackup::Summary>> {
                    // The summary is read when the load runs, so a test has to set `keptData`
                    // before it asks for a rollback.
                    co_return keptData;
                },
                .rollBack =
                    [this](const AppRecord &record, bool settings, bool withData) {
                        // The flags print as 0 or 1, settings first: a rollback with data only is
                        // recorded as "rollBack com.example.Notes 0 1".
                        calls.append(u"rollBack %1 %2 %3"_s.arg(record.id()).arg(settings).arg(withData));
                    },
                .undoRollback = [this](const QString &id) { calls.append("undo " + id); },
                .isDataBackedUp = [this](const QString &id) { return backedUp.contains(id); },
                .setDataBackup = [this](bool on,
                                        const QString &id) { calls.append(u"dataBackup %1 %2"_s.arg(on).arg(id)); },
                .backUpDataNow = [this](const AppRecord &) { return backUpRefusal; },
                .restoreData = [this](const AppRecord &, const QString &folder) -> std::optional<QString> {
                    calls.append("restore " + folder);
                    return std::nullopt;
                },
                .isAppRunning =
                    [this](const AppRecord &record) { return SparkleInstall::isAppRunning(record.app.path, *running); },
                .home = u"/Users/ann"_s};
    }

    AppRecord notes(bool withUpdate = true)
    {
        AppRecord record = makeRecord(u"com.example.Notes"_s, withUpdate ? std::optional(u"1.1"_s) : std::nullopt,
                                      UpdateSource::sparkle, u"Notes"_s);
        // The bundle lies in a temporary folder, where a test can put an executable and run it as
        // this app.
        record.app.path = QUrl::fromLocalFile(apps.path() + u"/Notes.app"_s);
        if (record.update)
            record.update->releaseNotesURL = QUrl(u"https://example.com/notes"_s);
        return record;
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    std::unique_ptr<RunningApps> running = RunningApps::processTable();
    QTemporaryDir data;
    QTemporaryDir store;
    QTemporaryDir apps;
    DataProgress progress;
    BackupState backupState;
    int dismissals = 0;
    QStringList calls;
    // Notes starts with its data backup on, so the switch reads on until a test changes this set.
    QSet<QString> backedUp{u"com.example.Notes"_s};
    std::optional<QString> backUpRefusal;
    std::optional<DataBackup::Summary> keptData;
};

} // namespace

TEST_F(DetailActionsTest, ActionsCallTheModelAndCloseWhenTheListChanges)
{
    // A release notes link to a local file must not be opened: its row expects no call at all.
    AppRecord fileNotes = notes();
    fileNotes.update->releaseNotesURL = QUrl(u"file:///etc/passwd"_s);
    struct Case {
        const char *action;
        AppRecord record;
        QStringList calls;
        bool closes;
    } const cases[] = {
        {"update", notes(), {"update com.example.Notes"}, true},
        {"undoRollback", notes(), {"undo com.example.Notes"}, true},
        {"releaseNotes", notes(), {"open https://example.com/notes"}, false},
        {"releaseNotes", fileNotes, {}, false},
        {"done", notes(), {}, true},
        {"skip", notes(), {}, true},
        {"ignore", notes(), {}, true},
    };
    for (const Case &c : cases) {
        // The rows share the fixture, so calls, dismissals and ignored apps are reset for each.
        // Skipped versions are not, which the check after the loop relies on.
        calls.clear();
        dismissals = 0;
        model->setIgnoredIDs({});
        DetailPresenter detail(c.record, detailServices());
        DetailActionsPresenter actions(detail, operations());
        actions.act(QString::fromLatin1(c.action));
        EXPECT_EQ(calls, c.calls) << c.action;
        EXPECT_EQ(dismissals, c.closes ? 1 : 0) << c.action;
    }
    // Skip and ignore make no call because they write straight to the model. "ignore" is the last
    // row, so no later reset has removed its effect.
    EXPECT_TRUE(model->ignoredIDs().contains(u"com.example.Notes"_s));
    EXPECT_TRUE(model->isSkipped(notes()));

    // Reporting hands the app to the window's report sheet and keeps the sheet open.
    DetailPresenter detail(notes(false), detailServices());
    DetailActionsPresenter actions(detail, operations());
    dismissals = 0;
    actions.act(u"support"_s);
    ASSERT_TRUE(model->reportingRecord());
    EXPECT_EQ(model->reportingRecord()->id(), "com.example.Notes");
    EXPECT_EQ(dismissals, 0);
}

TEST_F(DetailActionsTest, RollBackOpensTheAlertWithTheKeptDataThenRollsBackWithTheChosenFlags)
{
    DataBackup::Summary kept;
    kept.logicalBytes = 1'200'000'000;
    kept.realBytes = 300'000'000;
    keptData = kept;
    DetailPresenter detail(notes(), detailServices());
    DetailActionsPresenter actions(detail, operations());
    EXPECT_FALSE(actions.confirmingRollback());
    actions.act(u"rollBack"_s);
    // The alert opens only after the kept data's summary has loaded, so it can't be expected right
    // after the action.
    ASSERT_TRUE(test::eventually([&] { return actions.confirmingRollback(); }));
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(actions.rollbackTitle(), "Roll back Notes?");
    EXPECT_TRUE(actions.rollbackMessage().contains(u"Its saved data is 1.2 GB and uses 300 MB of disk space."_s));
    const QList<DetailRollbackAlert::Button> buttons = actions.rollbackButtons();
    // No settings are kept, so the three are Cancel, the app only, and the app with its data. The
    // indexes passed to chooseRollback below are positions in this list.
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2].title, "Roll back with its data");

    // Index 0 cancels: the alert closes, nothing is rolled back and the sheet stays open.
    actions.chooseRollback(0);
    EXPECT_FALSE(actions.confirmingRollback());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(dismissals, 0);

    // Cancelling leaves nothing behind that stops the alert from opening again, here without going
    // through act.
    actions.prepareRollback();
    ASSERT_TRUE(test::eventually([&] { return actions.confirmingRollback(); }));
    actions.chooseRollback(2);
    EXPECT_EQ(calls, QStringList{"rollBack com.example.Notes 0 1"});
    EXPECT_EQ(dismissals, 1);
}

TEST_F(DetailActionsTest, AfterARollbackTheAutoUpdateSwitchReadsPausedUntilTurnedOn)
{
    DetailPresenter detail(notes(), detailServices());
    DetailActionsPresenter actions(detail, operations());
    // An app held after a rollback reads as off although the user never switched it off. The hold
    // and the user's own choice are separate sets in the model, and the switch shows on only when
    // the app is in neither.
    model->setRollbackHeldIDs({u"com.example.Notes"_s});

    ASSERT_TRUE(actions.showsAutoUpdate());
    EXPECT_FALSE(actions.autoUpdateOn());
    EXPECT_EQ(detail.automaticUpdateNote(), u"Its updates show here and install when you choose."_s);
    // Turning it off again changes nothing: it already says what holds.
    actions.setAutoUpdateOn(false);
    EXPECT_TRUE(model->manualOnlyIDs().isEmpty());

    // Turning it on lifts the hold and leaves nothing in the manual-only set.
    actions.setAutoUpdateOn(true);
    EXPECT_TRUE(model->rollbackHeldIDs().isEmpty());
    EXPECT_TRUE(model->manualOnlyIDs().isEmpty());
    EXPECT_TRUE(actions.autoUpdateOn());
    EXPECT_EQ(detail.automaticUpdateNote(), u"Critical updates for it install on their own."_s);

    // Off by the user and held: turning it on undoes both.
    actions.setAutoUpdateOn(false);
    model->setRollbackHeldIDs({u"com.example.Notes"_s});
    actions.setAutoUpdateOn(true);
    EXPECT_TRUE(model->rollbackHeldIDs().isEmpty());
    EXPECT_TRUE(model->manualOnlyIDs().isEmpty());
    EXPECT_TRUE(actions.autoUpdateOn());
}

TEST_F(DetailActionsTest, SwitchesShowWhereTheyApplyAndWriteTheModel)
{
    DetailPresenter detail(notes(), detailServices());
    DetailActionsPresenter actions(detail, operations());
    // The data folders load in the background, and the data switch is checked only once they are
    // there.
    ASSERT_TRUE(test::eventually([&] { return !detail.dataFolders().isEmpty(); }));
    EXPECT_TRUE(actions.showsDataSwitch());
    EXPECT_TRUE(actions.dataBackupOn());
    // This goes through the callback, not the model, so the recorded line is the only trace: 0 for
    // off.
    actions.setDataBackupOn(false);
    EXPECT_EQ(calls, QStringList{"dataBackup 0 com.example.Notes"});

    EXPECT_TRUE(actions.showsAutoUpdate());
    EXPECT_TRUE(actions.autoUpdateOn());
    actions.setAutoUpdateOn(false);
    EXPECT_TRUE(model->manualOnlyIDs().contains(u"com.example.Notes"_s));
    // The choice is also written to the defaults, not just kept in the model's memory.
    EXPECT_TRUE(defaults.value(u"manualOnlyApps"_s).has_value());
    EXPECT_FALSE(actions.autoUpdateOn());

    // With autonomy at nothing there are no automatic updates to exempt an app from, so the switch
    // goes. The data switch likewise needs previous versions to be kept.
    model->setAutonomy(AutonomyLevel::nothing);
    EXPECT_FALSE(actions.showsAutoUpdate());
    model->setKeepPreviousVersion(false);
    EXPECT_FALSE(actions.showsDataSwitch());

    // This local hides the fixture's `store` folder inside the test; the callbacks still use the
    // fixture's through `this`.
    AppRecord store = notes(false);
    store.app.source = UpdateSource::macAppStore;
    // Turned on again so that the missing data switch comes from the App Store source and not from
    // this setting.
    model->setKeepPreviousVersion(true);
    DetailPresenter storeDetail(store, detailServices());
    DetailActionsPresenter storeActions(storeDetail, operations());
    ASSERT_TRUE(test::eventually([&] { return !storeDetail.dataFolders().isEmpty(); }));
    EXPECT_FALSE(storeActions.showsDataSwitch());
    EXPECT_FALSE(storeActions.showsAutoUpdate());
}

TEST_F(DetailActionsTest, DataSectionFollowsRunningJobsAndRefusesARestoreWhileTheAppRuns)
{
    DetailPresenter detail(notes(false), detailServices());
    DetailActionsPresenter actions(detail, operations());
    ASSERT_TRUE(test::eventually([&] { return !detail.dataFolders().isEmpty(); }));
    EXPECT_EQ(actions.dataMode(), "full");
    EXPECT_EQ(actions.dataStatus(), "No data backup yet");
    EXPECT_TRUE(actions.showsBackUpNow());

    // The amounts come from the progress object and the busy state from the model, so both are set
    // here and both are cleared afterwards. 1.2 of 3 billion bytes gives the 0.4 below.
    progress.begin(u"com.example.Notes"_s, DataProgress::Kind::backingUp);
    progress.update(u"com.example.Notes"_s, 1'200'000'000, 3'000'000'000);
    model->setDataBusyIDs({u"com.example.Notes"_s});
    EXPECT_EQ(actions.dataStatus(), "Backing up its data… 1.2 GB of 3 GB");
    EXPECT_TRUE(actions.isDataBusy());
    EXPECT_TRUE(actions.showsDataProgress());
    EXPECT_DOUBLE_EQ(actions.dataProgress(), 0.4);
    progress.clear(u"com.example.Notes"_s);
    model->setDataBusyIDs({});
    EXPECT_FALSE(actions.isDataBusy());
    // A rollback of another app also makes this app's data section busy.
    model->setRollbackJob(RollbackJob{u"com.example.Other"_s, u"Other"_s});
    EXPECT_TRUE(actions.isDataBusy());
    model->setRollbackJob(std::nullopt);

    backUpRefusal = u"Quit Notes to back up its data."_s;
    actions.backUpNow();
    EXPECT_EQ(actions.dataRefusal(), "Quit Notes to back up its data.");

    // The app runs from its bundle: no prompt, the refusal instead.
    const QString executable = apps.path() + u"/Notes.app/Contents/MacOS/Notes"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(executable).path()));
    // The system's `sleep` is copied in as the app's executable, so the process runs from inside
    // the bundle. The canonical path follows symbolic links, which makes the copy one of the real
    // binary.
    ASSERT_TRUE(QFile::copy(QFileInfo(QStandardPaths::findExecutable(u"sleep"_s)).canonicalFilePath(), executable));
    QProcess app;
    // The 30 seconds only need to outlast the checks, since the process is killed afterwards.
    app.start(executable, {u"30"_s});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(test::eventually([&] { return SparkleInstall::isAppRunning(notes().app.path, *running); }));
    actions.restoreData();
    EXPECT_EQ(actions.dataRefusal(), "Quit Notes to restore its data.");
    EXPECT_FALSE(actions.restorePromptPresenter().isOpen());
    app.kill();
    // Waiting lets the killed process be collected; the next line then waits until the process
    // table no longer shows the app.
    app.waitForFinished();
    ASSERT_TRUE(test::eventually([&] { return !SparkleInstall::isAppRunning(notes().app.path, *running); }));
    actions.restoreData();
    // A second attempt clears the earlier refusal. The prompt opens although the store holds no
    // snapshot.
    EXPECT_EQ(actions.dataRefusal(), QString());
    EXPECT_TRUE(actions.restorePromptPresenter().isOpen());

    // Showing the backups only leaves a target app and page in the model. It doesn't close the
    // sheet itself, so the count has to stay at zero.
    dismissals = 0;
    actions.showBackups();
    EXPECT_EQ(model->backupsFocusID(), u"com.example.Notes"_s);
    EXPECT_EQ(model->pendingPage(), SheetTab::Backups);
    EXPECT_EQ(dismissals, 0);
}
