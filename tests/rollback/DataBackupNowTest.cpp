#include "DataBackupFixture.h"

#include "history/HistoryStore.h"
#include "records/QueueRows.h"
#include "support/Await.h"

namespace quillmoss::test {
namespace {

using namespace Qt::StringLiterals;

// A file of `size` bytes that takes no room on disk, as the app's only data.
void giveSparseData(const AppRecord &record, qint64 size)
{
    const QString path = testHome() + u"/.local/share/"_s + record.id() + u"/big.bin"_s;
    ASSERT_TRUE(writeFile(path, {}));
    ASSERT_TRUE(QFile(path).resize(size));
}

bool isDataEntry(const HistoryEntry &entry)
{
    return entry.kind == HistoryEntry::Kind::data && entry.source == u"Data backup"_s
           && entry.trigger == HistoryEntry::Trigger::you
           && std::holds_alternative<HistoryEntry::Outcome::DataBackedUp>(entry.outcome.value);
}

TEST_F(DataBackupTest, BackUpNowSavesThenFindsTheDataUnchangedWithOneHistoryEntry)
{
    const AppRecord record = app(u"Notes"_s);
    listAndChoose({record});

    EXPECT_EQ(center->backUpDataNow(record), std::nullopt);
    ASSERT_TRUE(eventually([&] { return model->completionNotice().has_value(); }));
    EXPECT_EQ(model->completionNotice(), u"Backed up Notes’s data."_s);
    EXPECT_EQ(model->completionIcons(), QuillmossModel::UrlList{record.app.path});
    ASSERT_EQ(history->entries().size(), 1);
    const HistoryEntry &entry = history->entries().first();
    EXPECT_TRUE(isDataEntry(entry));
    EXPECT_EQ(entry.itemID, record.id());
    EXPECT_EQ(entry.name, u"Notes"_s);
    EXPECT_EQ(entry.to, u"1.0"_s);
    EXPECT_EQ(snapshotCount(record), 1);
    EXPECT_TRUE(model->dataBusyIDs().isEmpty());

    model->dismissCompletionNotice();
    EXPECT_EQ(center->backUpDataNow(record), std::nullopt);
    ASSERT_TRUE(eventually([&] { return model->completionNotice().has_value(); }));
    const QString notice = *model->completionNotice();
    EXPECT_TRUE(notice.startsWith(u"Notes’s data hasn’t changed since today, "_s)) << notice.toStdString();
    EXPECT_TRUE(notice.endsWith(u", so nothing new was copied."_s)) << notice.toStdString();
    EXPECT_EQ(history->entries().size(), 1);
    EXPECT_EQ(snapshotCount(record), 1);
}

TEST_F(DataBackupTest, BackUpNowRefusesARunningAppAndIgnoresAnAppWithAJob)
{
    const AppRecord open = app(u"Open"_s);
    const AppRecord queued = app(u"Queued"_s);
    listAndChoose({open, queued});
    launch(open);

    EXPECT_EQ(center->backUpDataNow(open), u"Quit Open to back up its data."_s);
    model->setJobs({UpdateJob{queued.id(), u"Queued"_s, 0, 0, LoaderCellState::queued}});
    EXPECT_EQ(center->backUpDataNow(queued), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->dataBusyIDs().isEmpty());
    EXPECT_FALSE(model->lastError());
    EXPECT_FALSE(model->completionNotice());
    EXPECT_EQ(snapshotCount(open) + snapshotCount(queued), 0);
}

TEST_F(DataBackupTest, BackUpNowOverTheLimitGivesBothSizesAsAnError)
{
    const AppRecord record = app(u"Huge"_s, false);
    giveSparseData(record, 6'000'000'000);
    listAndChoose({record});

    EXPECT_EQ(center->backUpDataNow(record), std::nullopt);
    ASSERT_TRUE(eventually([&] { return model->lastError().has_value(); }));
    EXPECT_EQ(model->lastError(), u"Data not backed up: 6 GB, over the 5 GB limit."_s);
    EXPECT_FALSE(model->completionNotice());
    EXPECT_TRUE(history->entries().isEmpty());
}

TEST_F(DataBackupTest, EveryOutcomeOfOneAppHasItsOwnText)
{
    const AppRecord record = app(u"Notes"_s);
    struct Case {
        DataBackup::Outcome outcome;
        const char16_t *error;
    };
    const Case cases[] = {
        {DataBackup::Outcome::nothing(), u"Notes keeps no data where Quillmoss looks."},
        {DataBackup::Outcome::appOpen(), u"Quit Notes to back up its data."},
        {DataBackup::Outcome::lowSpace(), u"Data not backed up: macOS had no spare space for it right now."},
        {DataBackup::Outcome::driveMissing(), u"Data not backed up: the backup drive isn’t connected."},
        {DataBackup::Outcome::failed(), u"Data not backed up: a file couldn’t be copied."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.outcome.value).toStdString());
        center->reportDataBackup(c.outcome, record);
        EXPECT_EQ(model->lastError(), QString::fromUtf16(c.error));
    }
    EXPECT_FALSE(model->completionNotice());
    EXPECT_TRUE(history->entries().isEmpty());
}

TEST_F(DataBackupTest, BackUpAllSumsTheRunUpInOneNotice)
{
    const AppRecord alpha = app(u"Alpha"_s);
    const AppRecord bravo = app(u"Bravo"_s);
    const AppRecord charlie = app(u"Charlie"_s);
    const AppRecord delta = app(u"Delta"_s);
    const AppRecord running = app(u"Running"_s);
    const AppRecord failing = app(u"Failing"_s, false);
    giveSparseData(failing, 6'000'000'000);
    listAndChoose({running, delta, failing, charlie, bravo, alpha});
    for (const AppRecord &earlier : {bravo, delta})
        ASSERT_TRUE(settle(center->backUpData(earlier, DataBackup::SnapshotKind::scheduled)));
    launch(running);

    center->backUpAllDataNow();
    EXPECT_EQ(model->backUpAllProgress(), (ProgressPair{0, 6}));
    ASSERT_TRUE(eventually([&] { return !model->backUpAllProgress(); }));
    EXPECT_EQ(model->completionNotice(),
              u"Backed up data for 2 apps. 2 apps were unchanged since their last backup. Quit Running to back up "
              u"their data. Not backed up: Failing."_s);
    EXPECT_TRUE(model->completionIcons().isEmpty());
    ASSERT_EQ(history->entries().size(), 2);
    QStringList saved;
    for (const HistoryEntry &entry : history->entries()) {
        EXPECT_TRUE(isDataEntry(entry));
        saved.append(entry.name);
    }
    saved.sort();
    EXPECT_EQ(saved, (QStringList{u"Alpha"_s, u"Charlie"_s}));
    EXPECT_FALSE(model->lastError());
}

TEST_F(DataBackupTest, BackUpAllOfASelectionWithNoCandidateLeftDoesNothing)
{
    const AppRecord record = app(u"Chosen"_s);
    listAndChoose({record});
    center->backUpAllDataNow(QSet<QString>{u"com.example.elsewhere"_s});
    EXPECT_FALSE(model->backUpAllProgress());
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->completionNotice());

    center->backUpAllDataNow(QSet<QString>{record.id()});
    EXPECT_EQ(model->backUpAllProgress(), (ProgressPair{0, 1}));
    ASSERT_TRUE(eventually([&] { return !model->backUpAllProgress(); }));
    EXPECT_EQ(model->completionNotice(), u"Backed up data for 1 apps."_s);
}

// The scheduled pass and a run by hand never copy at the same time.
TEST_F(DataBackupTest, BackUpAllStartedDuringThePassBeginsAfterIt)
{
    const AppRecord first = app(u"First"_s);
    const AppRecord second = app(u"Second"_s);
    listAndChoose({first});
    QStringList events;
    QObject::connect(model.get(), &QuillmossModel::dataBusyIDsChanged, [&] {
        for (const QString &id : model->dataBusyIDs())
            events.append(u"busy "_s + id);
    });
    QObject::connect(center.get(), &RollbackCenter::snapshotPassEnded, [&] { events.append(u"pass ended"_s); });

    model->setDataSnapshotSchedule(DataBackup::Schedule::daily);
    ASSERT_TRUE(model->snapshotPass());
    listAndChoose({first, second});
    center->backUpAllDataNow();
    ASSERT_TRUE(eventually([&] { return !model->backUpAllProgress(); }));
    EXPECT_EQ(events, (QStringList{u"busy com.example.first"_s, u"pass ended"_s, u"busy com.example.first"_s,
                                   u"busy com.example.second"_s}));
    EXPECT_EQ(model->completionNotice(),
              u"Backed up data for 1 apps. 1 apps were unchanged since their last backup."_s);
}

TEST_F(DataBackupTest, AnUpdateQueuedDuringBackUpAllStopsItBeforeTheNextApp)
{
    const QList<AppRecord> records{app(u"One"_s), app(u"Two"_s), app(u"Three"_s)};
    listAndChoose(records);
    QObject::connect(model.get(), &QuillmossModel::dataBusyIDsChanged, [&] {
        if (model->dataBusyIDs().isEmpty() && model->jobs().isEmpty())
            model->setJobs({UpdateJob{u"com.example.update"_s, u"Update"_s, 0, 0, LoaderCellState::queued}});
    });

    center->backUpAllDataNow();
    ASSERT_TRUE(eventually([&] { return !model->backUpAllProgress(); }));
    EXPECT_EQ(model->completionNotice(), u"Backed up data for 1 apps."_s);
    // By name, "One" came first; the others were not touched.
    EXPECT_EQ(snapshotCount(records[0]), 1);
    EXPECT_EQ(snapshotCount(records[1]) + snapshotCount(records[2]), 0);
    EXPECT_EQ(history->entries().size(), 1);
}

} // namespace
} // namespace quillmoss::test
