/*
 * Drives DataBackupReviewPresenter from the first measure to turning data backup on, and checks
 * the texts, rows and model settings that come out. Apps are listed in the fixture's model first,
 * then measured, and then the rows, totals and notes are read. Most tests swap the measure and
 * space services for lambdas with fixed figures, or with a semaphore that holds each walk until
 * the test lets it go. One test walks real files under the fixture's folders instead, and one
 * calls the static text functions with hand-made estimates. The model is shared with the
 * presenter, so a setting changed in mid-test shows in the next read of its rows.
 */
#include "BackupsFixture.h"

#include "backups/AppDataBackups.h"
#include "backups/DataMeasure.h"
#include "backups/DataSpace.h"
#include "platform/ProcessTable.h"
#include "support/FakeFileCloner.h"
#include "support/TestFiles.h"
#include "ui/backups/DataBackupReviewPresenter.h"

#include <QHash>
#include <QSemaphore>
#include <QSignalSpy>

#include <atomic>
#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// Decimal, as the sizes in the expected texts are: 40 * GB must read "40 GB", while 40 times 2^30
// bytes would come to about 42.9 of these.
constexpr qint64 GB = 1'000'000'000;

} // namespace

class DataBackupReviewTest : public BackupsFixture
{
protected:
    // Figures by bundle id, the same on every thread.
    using Figures = QHash<QString, DataBackup::Measure>;

    // A review whose apps measure as `figures` say on a volume with `space`.
    std::unique_ptr<DataBackupReviewPresenter> review(Figures figures, std::optional<DataBackup::Space> space,
                                                      bool choosing = false)
    {
        // The lambdas hold their own copies of the figures and the space, since they run after
        // this helper has returned. An id missing from the figures yields a default Measure, which
        // is how a test lists an app that keeps no data.
        DataBackupReviewPresenter::Services services{
            .model = *model,
            .storeRoot = [this] { return root(); },
            .measure = [figures](const QString &, const QString &, const QString &id) { return figures.value(id); },
            .space = [space]() -> QCoro::Task<std::optional<DataBackup::Space>> { co_return space; }};
        // The presenter works on the fixture's model and root, so it must not outlive the test
        // that asked for it.
        return std::make_unique<DataBackupReviewPresenter>(std::move(services), choosing);
    }

    // Starts the measure and waits for its end. It is of no use with a measure that waits on a
    // semaphore, as nothing in here would release it. A timeout marks the test as failed but
    // returns, so the checks after it still run.
    static void measure(DataBackupReviewPresenter &review)
    {
        review.measure();
        EXPECT_TRUE(eventually([&review] { return !review.measuring(); }));
    }

    // Lists sparkle apps named as their ids.
    void listApps(const QStringList &ids)
    {
        QList<AppRecord> records;
        for (const QString &id : ids)
            records.append(makeRecord(id));
        list(records);
    }

    // One field of every row, by the name QML reads it by.
    static QStringList column(const QList<DataReviewLine> &rows, const char *key)
    {
        // A key that is no property of the row gives an invalid QMetaProperty, which reads as an
        // empty string for each row. A misspelt key therefore shows up as a list of blanks, not as
        // an error. Booleans come out as "true" and "false".
        const QMetaProperty field =
            DataReviewLine::staticMetaObject.property(DataReviewLine::staticMetaObject.indexOfProperty(key));
        QStringList values;
        for (const DataReviewLine &row : rows)
            values.append(field.readOnGadget(&row).toString());
        return values;
    }

    // Spare and free are the same figure here, so one number turns up in both halves of the space
    // note. Whether the volume can clone changes how much room a first backup needs.
    static DataBackup::Space room(qint64 spare, bool clones = false)
    {
        return {.spare = spare, .free = spare, .capacity = 500 * GB, .clones = clones};
    }
};

TEST_F(DataBackupReviewTest, MeasuresOneAppAtATimeAndStopsWhenClosed)
{
    // Three apps, so that one can be finished, one under way and one not yet begun at the moment
    // of closing.
    listApps({"com.acme.one", "com.acme.two", "com.acme.three"});
    // Each walk waits for the test's word, and counts itself.
    auto gate = std::make_shared<QSemaphore>();
    // Atomic because the walks run off the test's thread. Like the semaphore it is held by shared
    // pointer, so a walk that ends late never touches a local that is gone.
    auto walks = std::make_shared<std::atomic<int>>(0);
    DataBackupReviewPresenter presenter(
        {.model = *model,
         .storeRoot = [this] { return root(); },
         .measure =
             [gate, walks](const QString &, const QString &, const QString &) {
                 // Counted before the wait, so a count of 2 means that the second walk has begun,
                 // not that it has ended.
                 ++*walks;
                 gate->acquire();
                 return DataBackup::Measure{.bytes = 10, .files = 1};
             },
         .space = []() -> QCoro::Task<std::optional<DataBackup::Space>> { co_return room(100 * GB); }},
        false);
    presenter.measure();
    EXPECT_EQ(presenter.progressText(), "Checking app data: 0 of 3");
    // The first walk is now blocked in the semaphore, and each permit released from here on
    // finishes exactly one walk.
    ASSERT_TRUE(eventually([&] { return walks->load() == 1; }));

    gate->release();
    ASSERT_TRUE(eventually([&] { return presenter.measured() == 1; }));
    EXPECT_EQ(presenter.progressText(), "Checking app data: 1 of 3");
    ASSERT_TRUE(eventually([&] { return walks->load() == 2; }));
    EXPECT_EQ(presenter.measured(), 1) << "the second app is measured only after the first";

    QSignalSpy closed(&presenter, &DataBackupReviewPresenter::closed);
    // Closed while the second walk is still blocked, with the third not begun.
    presenter.close();
    EXPECT_EQ(closed.size(), 1);
    gate->release();
    // The walk under way ends; nothing after it starts, counts or shows.
    EXPECT_FALSE(eventually([&] { return walks->load() > 2 || presenter.measured() > 1; }, std::chrono::seconds(1)));
    // Closing leaves the state where it stood: the result of the second walk is dropped, so the
    // review never reaches its finished state and has neither rows nor a button to press.
    EXPECT_TRUE(presenter.measuring());
    EXPECT_TRUE(presenter.rows().isEmpty());
    EXPECT_FALSE(presenter.canTurnOn());
    // Spare permits for any walk that did start against expectation, so that no thread is left
    // blocked when the presenter goes.
    gate->release(8);
}

TEST_F(DataBackupReviewTest, MeasuresTheDataFoldersOutsideTheStore)
{
    // The store lives in Application Support/Quillmoss, so an app whose data folder is that
    // folder must not have the store counted as its data.
    builder.kept("com.acme.editor", "1.0", Minutes(5));
    // Two of the three apps must come out as having no data: the one whose folder is the store's
    // parent, and the one that has no folder at all.
    const QString support = folders.userApplicationSupport();
    ASSERT_TRUE(writeFile(support + "/com.acme.editor/notes.db", QByteArray(1500, 'x')));
    ASSERT_TRUE(writeFile(support + "/com.acme.editor/sub/more.db", QByteArray(500, 'y')));
    // Only the other two files count, 1500 + 500 = 2000 bytes in 2 files. The 9000 bytes under
    // Caches must show in neither figure.
    ASSERT_TRUE(writeFile(support + "/com.acme.editor/Caches/skipped", QByteArray(9000, 'z')));
    ASSERT_TRUE(writeFile(support + "/Quillmoss/other.db", QByteArray(4000, 'q')));
    listApps({"com.acme.editor", "Quillmoss", "com.acme.empty"});

    FakeFileCloner cloner;
    const std::unique_ptr<ProcessTable> processes = ProcessTable::system();
    // Everything the presenter's services rest on is declared before it, and so is destroyed after
    // it.
    const AppDataBackups data(store, folders, volumes, *sizes, cloner, *processes, clock);
    DataBackupReviewPresenter presenter(DataBackupReviewPresenter::over(*model, store, data), false);
    measure(presenter);

    const DataBackup::Estimate estimate = *presenter.estimate();
    ASSERT_EQ(estimate.apps.size(), 1);
    EXPECT_EQ(estimate.apps.first().id, "com.acme.editor");
    EXPECT_EQ(estimate.apps.first().bytes, 2000);
    EXPECT_EQ(estimate.apps.first().files, 2);
    EXPECT_EQ(estimate.withoutData, 2);
    ASSERT_TRUE(presenter.space().has_value());
    // The free space must be that of the volume the store is on, which is why the facts are asked
    // for the store's root.
    EXPECT_EQ(presenter.space()->free, volumes.facts(root())->availableBytes);
}

TEST_F(DataBackupReviewTest, ListsTheAppsWithDataAndWhatKeepsThemOut)
{
    // Listed out of order on purpose, with beta before alpha, so that the order of the rows has to
    // come from the presenter.
    listApps({"com.acme.big", "com.acme.off", "com.acme.beta", "com.acme.alpha", "com.acme.none"});
    model->setDataBackupExcludedIDs({"com.acme.off"});
    const Figures figures{{"com.acme.big", {6 * GB, 10}},
                          {"com.acme.off", {3 * GB, 10}},
                          {"com.acme.beta", {2 * GB, 10}},
                          {"com.acme.alpha", {2 * GB, 10}}};
    const auto reviewing = review(figures, room(100 * GB));
    measure(*reviewing);

    const QList<DataReviewLine> rows = reviewing->rows();
    // Largest first, and apps of equal size by name, which here is the same as the id. The app
    // without figures gets no row.
    EXPECT_EQ(column(rows, "id"), QStringList({"com.acme.big", "com.acme.off", "com.acme.alpha", "com.acme.beta"}));
    // "up to" stands only before the size of an app that will be copied, as a backup may take less
    // than the data it holds.
    EXPECT_EQ(column(rows, "size"), QStringList({"6 GB", "3 GB", "up to 2 GB", "up to 2 GB"}));
    EXPECT_EQ(column(rows, "tag"), QStringList({"Too large", "Off", "", ""}));
    EXPECT_EQ(column(rows, "muted"), QStringList({"true", "true", "false", "false"}));
    EXPECT_EQ(rows.first().tagHelp, "Over the 5 GB limit, so it won’t be copied.");
    EXPECT_EQ(rows.at(1).tagHelp, "Turned off in this app’s details, so it won’t be copied.");
    EXPECT_EQ(reviewing->withoutDataText(), "1 apps keep no data where Quillmoss looks.");
    EXPECT_EQ(reviewing->noneText(), "");
    // Neither the app over the limit nor the one turned off counts.
    EXPECT_EQ(reviewing->totalText(), "Up to 4 GB in total");

    // Choosing with every app's data off but one chosen: boxes instead of "Off".
    model->setDataBackupIDs({"com.acme.alpha"});
    // The app turned off above is still in the excluded list, but with data backup off for all
    // apps that list is not in force, so its row loses the tag and merely stays unticked. The size
    // limit holds in both modes.
    const auto choosing = review(figures, room(100 * GB), true);
    measure(*choosing);
    const QList<DataReviewLine> boxes = choosing->rows();
    EXPECT_EQ(column(boxes, "tag"), QStringList({"Too large", "", "", ""}));
    EXPECT_EQ(column(boxes, "checked"), QStringList({"false", "false", "true", "false"}));
    EXPECT_EQ(choosing->totalText(), "Up to 2 GB in total");
}

TEST_F(DataBackupReviewTest, SaysWhenNoAppKeepsData)
{
    for (const bool choosing : {false, true}) {
        SCOPED_TRACE(choosing);
        listApps({});
        const auto empty = review({}, room(100 * GB), choosing);
        measure(*empty);
        EXPECT_EQ(empty->noneText(), "None of the apps Quillmoss updates keep data where it looks.");
        EXPECT_EQ(empty->withoutDataText(), "");
        // With nothing to add up, choosing asks for a choice, while reviewing still gives a total
        // of zero.
        EXPECT_EQ(empty->totalText(), choosing ? "No apps chosen yet." : "Up to Zero KB in total");
    }
    // Apps that are not updated here are not measured at all.
    AppRecord store = makeRecord("com.acme.store", std::nullopt, UpdateSource::macAppStore);
    list({makeRecord("com.acme.one"), store, makeRecord("com.acme.two"), makeRecord("com.acme.three")});
    // The store app has figures of its own, so its absence from the rows shows that it was left
    // out for its update source and not for want of data. Of the three measured, one has data and
    // two do not.
    const auto some = review({{"com.acme.one", {100, 1}}, {"com.acme.store", {900, 9}}}, std::nullopt);
    measure(*some);
    EXPECT_EQ(some->toMeasure(), 3);
    EXPECT_EQ(column(some->rows(), "id"), QStringList({"com.acme.one"}));
    EXPECT_EQ(some->withoutDataText(), "2 apps keep no data where Quillmoss looks.");
    EXPECT_EQ(some->spaceNote(), "") << "no line when the volume says nothing";
}

TEST_F(DataBackupReviewTest, TellsWhetherTheVolumeCanHoldTheBackups)
{
    using App = DataBackup::Estimate::App;
    // A fixed locale, so that the number formats match the expected texts on every machine.
    const QLocale english(QStringLiteral("en_US"));
    const QString lowSpace =
        "macOS has almost no spare space right now. Data won’t be backed up until there’s more room.";
    // Each app is id, name, bytes, files and whether it is turned off. The total stops at 20 GB:
    // five apps of 5 GB make 25 but read "Up to 20 GB". An alert comes when the total exceeds the
    // spare room, and its text depends on whether the smallest app to be copied would fit. With 1
    // GB as the smallest, 2 GB of room warns of growth and one byte under 1 GB says that nothing
    // will be backed up.
    const struct {
        const char *name;
        QList<App> apps;
        DataBackup::Space space;
        QString total;
        QString note;
        bool alerts;
    } cases[] = {
        {"room for all",
         {{"a", "A", 3 * GB, 10, false}},
         room(40 * GB),
         "Up to 3 GB in total",
         "This Mac has 40 GB free.",
         false},
        {"capped total against the spare room",
         {{"a", "A", 5 * GB, 10, false},
          {"b", "B", 5 * GB, 10, false},
          {"c", "C", 5 * GB, 10, false},
          {"d", "D", 5 * GB, 10, false},
          {"e", "E", 5 * GB, 10, false}},
         room(18 * GB),
         "Up to 20 GB in total",
         "This Mac has 18 GB free. If these backups grew to their full size, they could use more than the 18 GB macOS "
         "can spare.",
         true},
        {"the largest does not fit but the smallest does",
         {{"a", "A", 4 * GB, 10, false}, {"b", "B", 1 * GB, 10, false}},
         room(2 * GB),
         "Up to 5 GB in total",
         "This Mac has 2 GB free. If these backups grew to their full size, they could use more than the 2 GB macOS "
         "can spare.",
         true},
        {"not even the smallest fits",
         {{"a", "A", 4 * GB, 10, false}, {"b", "B", 1 * GB, 10, false}},
         room(GB - 1),
         "Up to 5 GB in total",
         lowSpace,
         true},
        {"a clone of the smallest needs a block per file",
         {{"a", "A", 4 * GB, 5000, false}, {"b", "B", 1 * GB, 1000, false}},
         room(4'096'000, true),
         "Up to 5 GB in total",
         "This Mac has 4.1 MB free. If these backups grew to their full size, they could use more than the 4.1 MB "
         "macOS can spare.",
         true},
        {"one block short for the clone",
         {{"a", "A", 4 * GB, 5000, false}, {"b", "B", 1 * GB, 1000, false}},
         room(4'095'999, true),
         "Up to 5 GB in total",
         lowSpace,
         true},
        {"apps left out are not the smallest",
         {{"a", "A", 6 * GB, 1, false}, {"b", "B", 1000, 1, true}, {"c", "C", 2 * GB, 1, false}},
         room(3 * GB),
         "Up to 2 GB in total",
         "This Mac has 3 GB free.",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // On a volume that clones, the smallest app needs 4096 bytes per file instead of its full
        // size: 1000 files take 4,096,000 bytes, so 4,095,999 is one byte short. Apps over the
        // limit or turned off count neither in the total nor as the smallest, which leaves just
        // the 2 GB app in the last case.
        const DataBackup::Estimate estimate = DataBackup::appsWithData(c.apps);
        EXPECT_EQ(DataBackupReviewPresenter::totalText(estimate, false, english), c.total);
        const auto note = DataBackupReviewPresenter::spaceNote(estimate, c.space, english);
        // The note is dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(note.has_value());
        EXPECT_EQ(note->text, c.note);
        EXPECT_EQ(note->alerts, c.alerts);
    }
}

TEST_F(DataBackupReviewTest, TurnOnWaitsForTheMeasureThenBacksUpEveryApp)
{
    listApps({"com.acme.one"});
    auto gate = std::make_shared<QSemaphore>();
    // There is no space service this time. The button depends on the measure alone and must come
    // on without it.
    DataBackupReviewPresenter presenter({.model = *model,
                                         .storeRoot = [this] { return root(); },
                                         .measure =
                                             [gate](const QString &, const QString &, const QString &) {
                                                 gate->acquire();
                                                 return DataBackup::Measure{.bytes = 10, .files = 1};
                                             },
                                         .space = {}},
                                        false);
    QSignalSpy closed(&presenter, &DataBackupReviewPresenter::closed);
    presenter.measure();
    EXPECT_FALSE(presenter.showsDoneOnly());
    EXPECT_FALSE(presenter.canTurnOn());
    // Asked too early, this must do nothing: neither change the model nor close the sheet.
    presenter.turnOn();
    EXPECT_FALSE(model->dataBackupAll());
    EXPECT_EQ(closed.size(), 0);

    gate->release();
    ASSERT_TRUE(eventually([&] { return presenter.canTurnOn(); }));
    presenter.turnOn();
    EXPECT_TRUE(model->dataBackupAll());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(presenter.showsDoneOnly()) << "with every app's data backed up only Done is left";
}

TEST_F(DataBackupReviewTest, ATickChangesTheListOfTheModeInForce)
{
    listApps({"com.acme.one", "com.acme.two"});
    const Figures figures{{"com.acme.one", {100, 1}}, {"com.acme.two", {50, 1}}};
    const auto choosing = review(figures, room(100 * GB), true);
    measure(*choosing);

    // The first toggle adds the id to the chosen list and the second takes it out again. The row
    // order stays one, two, because 100 bytes sort before 50.
    choosing->toggle("com.acme.two");
    EXPECT_EQ(model->dataBackupIDs(), IdSet({"com.acme.two"}));
    EXPECT_EQ(column(choosing->rows(), "checked"), QStringList({"false", "true"}));
    choosing->toggle("com.acme.two");
    EXPECT_TRUE(model->dataBackupIDs().isEmpty());
    EXPECT_EQ(choosing->totalText(), "No apps chosen yet.");

    // From here a tick means "not excluded", so both boxes are on although the chosen list is
    // empty.
    model->setDataBackupAll(true);
    EXPECT_EQ(column(choosing->rows(), "checked"), QStringList({"true", "true"}));
    // Unticking now writes to the excluded list, which leaves only the 50 bytes of the other app
    // in the total.
    choosing->toggle("com.acme.one");
    EXPECT_EQ(model->dataBackupExcludedIDs(), IdSet({"com.acme.one"}));
    EXPECT_TRUE(model->dataBackupIDs().isEmpty()) << "the other mode's list waits as it was";
    EXPECT_EQ(choosing->totalText(), "Up to 50 bytes in total");
    EXPECT_TRUE(choosing->showsDoneOnly());

    // Reviewing has no boxes to tick.
    const auto reviewing = review(figures, room(100 * GB));
    measure(*reviewing);
    // Had this toggle worked, the second app would have joined the first in the excluded list.
    reviewing->toggle("com.acme.two");
    EXPECT_EQ(model->dataBackupExcludedIDs(), IdSet({"com.acme.one"}));
}
