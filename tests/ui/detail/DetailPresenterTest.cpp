/*
 * Drives a `DetailPresenter` with the fixture's model and history, and with temporary folders in
 * place of the app's data and the snapshot store. Folder sizes, snapshots and release notes are
 * loaded away from the main thread, and their results land while the event loop runs, so tests
 * wait through `eventually` or a signal spy before they read them. Changes to the model or history
 * are checked right after they are made. Together the tests pin which load wins, what triggers a
 * reload and what the sheet shows before its loads end.
 */
#include "ui/detail/DetailPresenter.h"
#include "backups/BackupState.h"
#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <future>

using namespace quillmoss;

namespace {

// Writes exactly `bytes` bytes, so the expected folder sizes can be added up by hand. A failed
// ASSERT here returns from this helper alone; the calling test records the failure and goes on.
void writeFile(const QString &path, qsizetype bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// A complete data snapshot of `version` taken on `day`, in the app's snapshot folder of `root`.
void keepSnapshot(const QString &root, const QString &id, const QString &version, QDate day)
{
    DataBackup::Manifest manifest;
    manifest.bundleID = id;
    manifest.version = version;
    manifest.date = Timestamp::fromDateTime(QDateTime(day, QTime(10, 0), QTimeZone::utc()));
    manifest.kind = QStringLiteral("manual");
    // The folder name is derived from the same version and date that go into the manifest, so the
    // two agree.
    const QString folder =
        root + u'/' + id + QStringLiteral("/Snapshot/") + DataBackup::folderName(version, manifest.date);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeManifest(manifest, folder).isOk());
}

// Tests change the fixture's model, history and backup state after building a presenter and expect
// it to notice. Presenters are locals of the test bodies, so they are gone before these members
// are destroyed.
class DetailPresenterTest : public test::ModelFixture
{
protected:
    DetailPresenter::Services services()
    {
        return {
            .model = *model,
            .history = *history,
            .clock = clock,
            .progress = progress,
            .backupState = backupState,
            // By value: a load still running on the pool when a test ends must not reach
            // into the fixture it outlives.
            .dataLocations = [folder = data.path()](const QString &, const QString &) { return QStringList{folder}; },
            .backupsRoot = [root = store.path()] { return root; }};
    }

    // Its bundle identifier has to equal the one given to `keepSnapshot`, the ignored list and the
    // history entries, or the presenter would have nothing to match.
    static AppRecord app()
    {
        AppRecord record;
        record.app.bundleIdentifier = QStringLiteral("com.example.App");
        record.app.name = QStringLiteral("App");
        record.app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/App.app"));
        record.app.shortVersion = QStringLiteral("1.0");
        record.app.source = UpdateSource::sparkle;
        return record;
    }

    // Runs the event loop until `done` holds or a few seconds pass.
    static bool eventually(const std::function<bool()> &done)
    {
        // Bounds the wait, so a result that doesn't arrive fails the test instead of hanging it.
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asks once more, since the condition may have come true during the last pass.
        return done();
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    QTemporaryDir data;
    QTemporaryDir store;
    DataProgress progress;
    BackupState backupState;
};

} // namespace

TEST_F(DetailPresenterTest, LoadsTheDataFactsAndReloadsWhenTheStoreChanges)
{
    // 300 and 700 bytes in two separate subfolders: the expected 1000 shows that sizes are summed
    // through the tree.
    writeFile(data.path() + QStringLiteral("/Preferences/app.plist"), 300);
    writeFile(data.path() + QStringLiteral("/Documents/a"), 700);
    keepSnapshot(store.path(), QStringLiteral("com.example.App"), QStringLiteral("1.0"), QDate(2026, 1, 5));

    DetailPresenter presenter(app(), services());
    // Waits for both facts, because the folders and the snapshots may arrive in either order.
    ASSERT_TRUE(eventually([&] { return !presenter.dataFolders().isEmpty() && presenter.latestData(); }));
    EXPECT_EQ(presenter.dataFolders(), (QList<DetailPresenter::DataFolder>{{data.path(), 1000}}));
    EXPECT_EQ(presenter.latestData()->version, "1.0");
    EXPECT_EQ(presenter.snapshotData()->version, "1.0");

    // A backup made elsewhere while the sheet is open shows once the store says it changed.
    keepSnapshot(store.path(), QStringLiteral("com.example.App"), QStringLiteral("1.1"), QDate(2026, 2, 5));
    // Attached after the first load has landed and before the bump, so a signal counted here
    // belongs to the reload.
    QSignalSpy reloaded(&presenter, &DetailPresenter::dataBackupsChanged);
    backupState.bump();
    ASSERT_TRUE(eventually([&] { return reloaded.count() > 0; }));
    // The record still says 1.0, so neither value is tied to the installed version; both move to
    // the newer snapshot.
    EXPECT_EQ(presenter.latestData()->version, "1.1");
    EXPECT_EQ(presenter.snapshotData()->version, "1.1");
}

// Forces the awkward order: the first load is held inside its folder lookup, the second runs
// through and is applied, then the first is let go. Its late result must be dropped without a
// signal.
TEST_F(DetailPresenterTest, TheLoadStartedLastWinsWhicheverFinishesLast)
{
    std::promise<void> releaseFirst;
    // Shared, because the lookup lambda is copied into a service and a plain future can't be
    // copied.
    std::shared_future<void> firstMayEnd = releaseFirst.get_future().share();
    // Held by shared pointer so that copies of the lambda count together, and the counter lives as
    // long as any of them.
    auto calls = std::make_shared<std::atomic<int>>(0);
    const QString early = data.path() + QStringLiteral("/early");
    const QString late = data.path() + QStringLiteral("/late");
    writeFile(early + QStringLiteral("/a"), 10);
    writeFile(late + QStringLiteral("/a"), 20);
    DetailPresenter::Services slowFirst = services();
    slowFirst.dataLocations = [=](const QString &, const QString &) {
        // `fetch_add` returns the value before the addition, so the first caller sees 0 and waits,
        // and the next sees 1 and goes straight to `late`.
        if (calls->fetch_add(1) == 0) {
            firstMayEnd.wait();
            return QStringList{early};
        }
        return QStringList{late};
    };
    DetailPresenter presenter(app(), slowFirst);
    QSignalSpy applied(&presenter, &DetailPresenter::dataFoldersChanged);
    // The sheet's own load is under way, held, before the second starts.
    ASSERT_TRUE(eventually([&] { return calls->load() == 1; }));
    // Starting this before the first lookup has been counted could let the second load take the
    // held path instead.
    presenter.loadDataFolders();
    ASSERT_TRUE(eventually([&] { return applied.count() == 1; }));
    releaseFirst.set_value();
    // The first load ends now; give it every chance to land.
    eventually([&] { return applied.count() > 1; });
    // Reached after the full five seconds of waiting when things go right, since the second signal
    // is expected not to come.
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(presenter.dataFolders(), (QList<DetailPresenter::DataFolder>{{late, 20}}));
}

TEST_F(DetailPresenterTest, TextsFollowTheModelAndTheSheetStartsClosed)
{
    AppRecord record = app();
    AvailableUpdate update;
    update.shortVersion = QStringLiteral("1.1");
    update.downloadURL = QUrl(QStringLiteral("https://example.com/App.zip"));
    update.via = UpdateSource::sparkle;
    record.update = update;
    DetailPresenter presenter(record, services());
    EXPECT_FALSE(presenter.showsDetails());
    // The height in use before the content has reported its own.
    EXPECT_EQ(presenter.areaHeight(), 300);
    EXPECT_EQ(presenter.statusWord(), "Update available");
    EXPECT_TRUE(presenter.showsFactsRow());
    // No history yet, so there is nothing to unfold; the entry set below brings the toggle.
    EXPECT_FALSE(presenter.showsDetailsToggle());

    QSignalSpy changed(&presenter, &DetailPresenter::changed);
    model->setIgnoredIDs({QStringLiteral("com.example.App")});
    // At least one signal: how many the model's change causes is left open.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(presenter.statusWord(), "Ignored");

    history->setEntries(
        {HistoryEntry{.id = QUuid::createUuid(),
                      .date = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc())),
                      .kind = HistoryEntry::Kind::app,
                      .itemID = QStringLiteral("com.example.App"),
                      .name = QStringLiteral("App"),
                      .from = QStringLiteral("0.9"),
                      .to = QStringLiteral("1.0"),
                      .source = QStringLiteral("Sparkle"),
                      .outcome = {HistoryEntry::Outcome::Updated{}},
                      .appPath = std::nullopt,
                      .verification = std::nullopt,
                      .note = std::nullopt}});
    EXPECT_EQ(presenter.recentHistoryText(), "Recent: 1.0 · Mar 5");
    EXPECT_TRUE(presenter.showsDetailsToggle());

    // The area follows the content between 1 and 400: 0 becomes 1, 250 stays, and 1000 is cut to
    // 400.
    for (const auto &[content, area] : {std::pair{0.0, 1.0}, {250.0, 250.0}, {1000.0, 400.0}}) {
        presenter.setContentHeight(content);
        EXPECT_EQ(presenter.areaHeight(), area) << content;
    }
}

// A note that took Qt's reader half a minute on the main thread: the sheet opens at once without
// it, and its lines show once it is read on a worker thread.
TEST_F(DetailPresenterTest, NotesShowOnceReadOffTheMainThread)
{
    AppRecord record = app();
    AvailableUpdate update;
    update.shortVersion = QStringLiteral("1.1");
    update.downloadURL = QUrl(QStringLiteral("https://example.com/App.zip"));
    update.via = UpdateSource::sparkle;
    // Nests one short paragraph 20,000 elements deep, which keeps the visible text tiny while
    // making the markup costly to read.
    update.releaseNotesHTML = QStringLiteral("<div>").repeated(20'000) + QStringLiteral("<p>Sync resumes</p>")
                              + QStringLiteral("</div>").repeated(20'000);
    record.update = update;
    const auto chipTexts = [](const DetailPresenter &presenter) {
        QStringList texts;
        for (const DetailChip &chip : presenter.chips())
            texts.append(chip.text);
        return texts;
    };

    // The timer covers construction and the first reads of lines and chips, so reading the notes
    // in any of these on the main thread would show up as time.
    QElapsedTimer opening;
    opening.start();
    DetailPresenter presenter(record, services());
    EXPECT_TRUE(presenter.statusLines().isEmpty());
    EXPECT_FALSE(chipTexts(presenter).contains("No release notes")) << "the notes are not known to be empty yet";
    EXPECT_LT(opening.elapsed(), 2000);

    // Nothing has run the event loop since construction, so a result queued in the meantime is
    // still to be delivered; `wait` runs the loop and picks it up.
    QSignalSpy changed(&presenter, &DetailPresenter::changed);
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(presenter.statusLines(), QStringList{"Sync resumes"});
    EXPECT_FALSE(chipTexts(presenter).contains("No release notes"));
}
