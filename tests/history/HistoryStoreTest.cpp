#include "history/HistoryStore.h"
#include "platform/UserFolders.h"
#include "support/FakeClock.h"
#include "support/HangGuard.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Retention = HistoryStore::Retention;
using Outcome = HistoryEntry::Outcome;

constexpr double day = 86400;

using test::readFile;
using test::writeFile;

QStringList asideFiles(const QString &historyPath, const QString &kind)
{
    const QFileInfo info(historyPath);
    return QDir(info.path()).entryList({info.fileName() + u'.' + kind + u"-*"_s}, QDir::Files);
}

class HistoryStoreTest : public ::testing::Test
{
protected:
    HistoryStoreTest()
        : m_path(m_folders.applicationSupport() + u"/history.json"_s)
    {}

    Timestamp now() const { return Timestamp::fromDateTime(m_clock.now()); }

    // An entry `age` seconds old, named after `name`.
    HistoryEntry entry(const QString &name, double age, Outcome outcome = {Outcome::Updated{}},
                       HistoryEntry::Kind kind = HistoryEntry::Kind::app) const
    {
        HistoryEntry e;
        e.id = QUuid::createUuid();
        e.date = Timestamp{now().secondsSinceReferenceDate - age};
        e.kind = kind;
        e.itemID = u"com.example."_s + name;
        e.name = name;
        e.from = u"1.0"_s;
        e.to = u"2.0"_s;
        e.source = u"Sparkle"_s;
        e.outcome = std::move(outcome);
        return e;
    }

    std::unique_ptr<HistoryStore> open() { return std::make_unique<HistoryStore>(m_folders, m_defaults, m_clock); }

    void writeHistory(const QList<HistoryEntry> &entries)
    {
        const std::optional<QByteArray> bytes = encodeHistoryFile(entries);
        ASSERT_TRUE(bytes);
        writeFile(m_path, *bytes);
    }

    QByteArray expectedFile(const QList<HistoryEntry> &entries) const { return encodeHistoryFile(entries).value(); }

    test::FakeClock m_clock;
    test::InMemoryUserDefaults m_defaults;
    UserFolders m_folders;
    const QString m_path;
};

TEST_F(HistoryStoreTest, RetentionComesFromTheStoredNumberOfDays)
{
    const struct {
        const char *what;
        std::optional<PropertyValue> stored;
        Retention expected;
    } cases[] = {
        {"nothing stored", std::nullopt, Retention::year}, {"365", PropertyValue(365), Retention::year},
        {"45", PropertyValue(45), Retention::year},        {"a text", PropertyValue(u"30"_s), Retention::year},
        {"a real", PropertyValue(30.0), Retention::year},  {"0", PropertyValue(0), Retention::forever_},
        {"30", PropertyValue(30), Retention::month},       {"90", PropertyValue(90), Retention::threeMonths},
        {"180", PropertyValue(180), Retention::sixMonths},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::InMemoryUserDefaults defaults;
        if (c.stored)
            defaults.setValue(HistoryStore::retentionKey, *c.stored);
        const HistoryStore store(m_folders, defaults, m_clock);
        EXPECT_EQ(store.retention(), c.expected);
    }
}

TEST_F(HistoryStoreTest, RecordPutsTheEntryFirstAndRewritesTheFile)
{
    auto store = open();
    int changes = 0;
    QObject::connect(store.get(), &HistoryStore::entriesChanged, [&] { ++changes; });
    const HistoryEntry newer = entry(u"Newer"_s, 10);
    const HistoryEntry older = entry(u"Older"_s, 500);
    store->record(newer);
    store->record(older);

    EXPECT_EQ(store->entries(), (QList<HistoryEntry>{older, newer}));
    EXPECT_EQ(changes, 2);
    store->flush();
    EXPECT_EQ(readFile(m_path), expectedFile({older, newer}));

    // A new store reads back what was written (dates are whole seconds here).
    store.reset();
    EXPECT_EQ(open()->entries(), (QList<HistoryEntry>{older, newer}));
}

TEST_F(HistoryStoreTest, RecordingAnEntryBeyondTheRetentionStillRewritesTheFile)
{
    auto store = open();
    store->record(entry(u"Ancient"_s, 400 * day));
    EXPECT_TRUE(store->entries().isEmpty());
    store->flush();
    EXPECT_EQ(readFile(m_path), "[]");
}

TEST_F(HistoryStoreTest, KeepsAtMostTwoThousandEntries)
{
    m_defaults.setInteger(HistoryStore::retentionKey, 0);
    QList<HistoryEntry> many;
    for (int i = 0; i < 2500; ++i)
        many.append(entry(u"App"_s + QString::number(i), i * day));
    writeHistory(many);
    const QByteArray original = readFile(m_path);

    auto store = open();
    EXPECT_EQ(store->entries(), many.first(HistoryStore::maximumEntries));
    store->flush();
    EXPECT_EQ(readFile(m_path), original) << "opening the store rewrites nothing";

    const HistoryEntry latest = entry(u"Latest"_s, 0);
    store->record(latest);
    ASSERT_EQ(store->entries().size(), HistoryStore::maximumEntries);
    EXPECT_EQ(store->entries().first(), latest);
    EXPECT_EQ(store->entries().last(), many.at(HistoryStore::maximumEntries - 2));
}

TEST_F(HistoryStoreTest, SwitchingToAMonthRemovesOlderEntriesAtOnce)
{
    const HistoryEntry recent = entry(u"Recent"_s, 5 * day);
    const HistoryEntry atCutOff = entry(u"AtCutOff"_s, 2'592'000);
    const HistoryEntry justOlder = entry(u"JustOlder"_s, 2'592'001);
    writeHistory({recent, atCutOff, justOlder});
    auto store = open();
    ASSERT_EQ(store->entries().size(), 3);
    int retentionChanges = 0;
    QObject::connect(store.get(), &HistoryStore::retentionChanged, [&] { ++retentionChanges; });

    store->setRetention(Retention::month);

    EXPECT_EQ(store->retention(), Retention::month);
    EXPECT_EQ(retentionChanges, 1);
    EXPECT_EQ(m_defaults.integerValue(HistoryStore::retentionKey), 30);
    EXPECT_EQ(store->entries(), (QList<HistoryEntry>{recent, atCutOff}));
    store->flush();
    EXPECT_EQ(readFile(m_path), expectedFile({recent, atCutOff}));
}

TEST_F(HistoryStoreTest, ChoosingTheSameRetentionAgainStillStoresPrunesAndWrites)
{
    const HistoryEntry recent = entry(u"Recent"_s, day);
    writeHistory({recent});
    auto store = open();
    int retentionChanges = 0;
    QObject::connect(store.get(), &HistoryStore::retentionChanged, [&] { ++retentionChanges; });
    // Time passes with the store open: a year later the entry has aged out.
    m_clock.advance(std::chrono::seconds(static_cast<qint64>(365 * day)));

    store->setRetention(Retention::year);

    EXPECT_EQ(retentionChanges, 0);
    EXPECT_EQ(m_defaults.integerValue(HistoryStore::retentionKey), 365);
    EXPECT_TRUE(store->entries().isEmpty());
    store->flush();
    EXPECT_EQ(readFile(m_path), "[]");
}

TEST_F(HistoryStoreTest, ForeverKeepsOldEntries)
{
    auto store = open();
    const HistoryEntry ancient = entry(u"Ancient"_s, 3000 * day);
    store->setRetention(Retention::forever_);
    store->record(ancient);
    EXPECT_EQ(m_defaults.integerValue(HistoryStore::retentionKey), 0);
    EXPECT_EQ(store->entries(), QList<HistoryEntry>{ancient});
}

TEST_F(HistoryStoreTest, SkipsUnreadableEntriesAndKeepsACopyOfTheOriginal)
{
    const HistoryEntry first = entry(u"First"_s, 10);
    const HistoryEntry third = entry(u"Third"_s, 30);
    QByteArray bytes = expectedFile({first, third});
    // An element without "kind" and a null element between the two readable ones.
    QByteArray broken = expectedFile({entry(u"Second"_s, 20)}).mid(1);
    broken.chop(1);
    broken.replace(R"("kind":"app",)", "");
    bytes.insert(bytes.indexOf(",{") + 1, broken + ",null,");
    writeFile(m_path, bytes);

    auto store = open();
    EXPECT_EQ(store->entries(), (QList<HistoryEntry>{first, third}));
    EXPECT_TRUE(asideFiles(m_path, u"skipped"_s).isEmpty()) << "nothing is written before the first change";

    const HistoryEntry latest = entry(u"Latest"_s, 0);
    store->record(latest);
    store->flush();
    const QStringList kept = asideFiles(m_path, u"skipped"_s);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(QFileInfo(m_path).path() + u'/' + kept.first()), bytes);
    EXPECT_EQ(readFile(m_path), expectedFile({latest, first, third}));

    // Only the original is kept aside, not every later version.
    store->record(entry(u"Later"_s, 0));
    store->flush();
    EXPECT_EQ(asideFiles(m_path, u"skipped"_s).size(), 1);
}

TEST_F(HistoryStoreTest, MovesAnUnreadableFileAsideBeforeTheFirstSave)
{
    const struct {
        const char *what;
        QByteArray contents;
    } cases[] = {
        {"not JSON", "[{\"id\":"},
        {"an object", "{\"entries\":[]}"},
        {"empty", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QFileInfo(m_path).path()).removeRecursively();
        writeFile(m_path, c.contents);
        auto store = open();
        EXPECT_TRUE(store->entries().isEmpty());
        EXPECT_EQ(readFile(m_path), c.contents);

        const HistoryEntry latest = entry(u"Latest"_s, 0);
        store->record(latest);
        store->flush();
        const QStringList moved = asideFiles(m_path, u"unreadable"_s);
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(readFile(QFileInfo(m_path).path() + u'/' + moved.first()), c.contents);
        EXPECT_EQ(readFile(m_path), expectedFile({latest}));
    }
}

TEST_F(HistoryStoreTest, SetsAsideAFifoOrDeviceInPlaceOfTheFileWithoutReadingIt)
{
    const struct {
        const char *what;
        std::function<bool(const QString &)> plant;
        mode_t type;
    } cases[] = {
        {"a FIFO", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         S_IFIFO},
        {"a link to an endless device", [](const QString &path) { return QFile::link(u"/dev/zero"_s, path); }, S_IFLNK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QFileInfo(m_path).path();
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(c.plant(m_path));
        std::unique_ptr<HistoryStore> store;
        {
            const test::HangGuard guard(std::string("opening the history over ") + c.what, 20s);
            store = open();
        }
        EXPECT_TRUE(store->entries().isEmpty());

        const HistoryEntry latest = entry(u"Latest"_s, 0);
        store->record(latest);
        store->flush();
        EXPECT_EQ(readFile(m_path), expectedFile({latest}));
        // What stood in the file's place is kept as it was, beside it.
        const QFileInfo info(m_path);
        const QStringList moved =
            QDir(folder).entryList({info.fileName() + u".unreadable-*"_s}, QDir::Files | QDir::System);
        ASSERT_EQ(moved.size(), 1);
        struct stat aside = {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder + u'/' + moved.first()).constData(), &aside), 0);
        EXPECT_EQ(aside.st_mode & S_IFMT, c.type);
    }
}

TEST_F(HistoryStoreTest, NoFileMeansAnEmptyHistoryAndNoFileUntilTheFirstSave)
{
    auto store = open();
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_path));
    store->setEntries({});
    store->save(store->entries());
    store->flush();
    EXPECT_EQ(readFile(m_path), "[]");
}

TEST_F(HistoryStoreTest, RestoringAClearedHistorySortsByDateAndSkipsKnownIds)
{
    const HistoryEntry a = entry(u"A"_s, 100);
    const HistoryEntry b = entry(u"B"_s, 300);
    auto store = open();
    store->record(b);
    store->record(a);
    const QList<HistoryEntry> cleared = store->entries();
    store->setEntries({});
    store->save(store->entries());

    HistoryEntry sameDate = entry(u"SameDate"_s, 100);
    const HistoryEntry middle = entry(u"Middle"_s, 200);
    store->record(middle);
    store->record(sameDate);
    // The restored list also holds an entry that is listed again already.
    store->restore(cleared + QList<HistoryEntry>{middle});

    EXPECT_EQ(store->entries(), (QList<HistoryEntry>{sameDate, a, middle, b}));
    store->flush();
    EXPECT_EQ(readFile(m_path), expectedFile({sameDate, a, middle, b}));
}

TEST_F(HistoryStoreTest, WritingAnEqualListNotifiesNoOne)
{
    auto store = open();
    store->record(entry(u"A"_s, 1));
    int changes = 0;
    QObject::connect(store.get(), &HistoryStore::entriesChanged, [&] { ++changes; });
    store->setEntries(QList<HistoryEntry>(store->entries()));
    EXPECT_EQ(changes, 0);
    store->setEntries({});
    EXPECT_EQ(changes, 1);
}

TEST_F(HistoryStoreTest, EntriesForItemLeaveOutFailuresAndDataEntries)
{
    auto store = open();
    const HistoryEntry failed = entry(u"Mail"_s, 40, {Outcome::Failed{u"No space"_s}});
    const HistoryEntry backup = entry(u"Mail"_s, 30, {Outcome::DataBackedUp{}}, HistoryEntry::Kind::data);
    store->record(failed);
    store->record(backup);
    EXPECT_TRUE(store->entriesForItem(u"com.example.Mail"_s).isEmpty());

    const HistoryEntry updated = entry(u"Mail"_s, 20);
    const HistoryEntry rolledBack = entry(u"Mail"_s, 10, {Outcome::RolledBack{}});
    store->record(updated);
    store->record(entry(u"Notes"_s, 5));
    store->record(rolledBack);
    EXPECT_EQ(store->entriesForItem(u"com.example.Mail"_s), (QList<HistoryEntry>{rolledBack, updated}));
    EXPECT_TRUE(store->entriesForItem(u"com.example.mail"_s).isEmpty());
}

TEST_F(HistoryStoreTest, ClosingTheStoreFinishesItsWrites)
{
    auto store = open();
    QList<HistoryEntry> recorded;
    for (int i = 0; i < 20; ++i) {
        recorded.prepend(entry(u"App"_s + QString::number(i), 100 - i));
        store->record(recorded.first());
    }
    store.reset();
    EXPECT_EQ(readFile(m_path), expectedFile(recorded));
}

} // namespace
