#include "history/InstallJournal.h"
#include "history/HistoryStore.h"
#include "platform/UserFolders.h"
#include "support/FakeClock.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

class InstallJournalTest : public ::testing::Test
{
protected:
    InstallJournalTest()
        : m_path(m_folders.applicationSupport() + u"/installs-in-progress.json"_s)
    {}

    InstallJournal::Record record(const QString &name, std::optional<QString> fromBuild = std::nullopt) const
    {
        InstallJournal::Record r;
        r.entry.id = QUuid::createUuid();
        r.entry.date = Timestamp::fromDateTime(m_clock.now());
        r.entry.itemID = u"com.example."_s + name;
        r.entry.name = name;
        r.entry.from = u"1.0"_s;
        r.entry.to = u"2.0"_s;
        r.entry.source = u"Sparkle"_s;
        r.entry.outcome = {HistoryEntry::Outcome::Updated{}};
        r.entry.appPath = QUrl::fromLocalFile(u"/Applications/"_s + name + u".app"_s);
        r.fromVersion = u"1.0"_s;
        r.fromBuild = std::move(fromBuild);
        return r;
    }

    QList<InstallJournal::Record> onDisk() const { return InstallJournal(m_path).records(); }

    test::FakeClock m_clock;
    test::InMemoryUserDefaults m_defaults;
    UserFolders m_folders;
    const QString m_path;
};

} // namespace

// A record stays on disk until the history file holds its entry; one whose job wrote no entry
// goes when the job is settled.
TEST_F(InstallJournalTest, RecordsGoOnceTheHistoryFileHoldsTheirEntry)
{
    HistoryStore store(m_folders, m_defaults, m_clock);
    const InstallJournal::Record landed = record(u"Landed"_s);
    const InstallJournal::Record waiting = record(u"Waiting"_s, u"100"_s);
    const InstallJournal::Record refused = record(u"Refused"_s);
    for (const InstallJournal::Record &r : {landed, waiting, refused})
        ASSERT_TRUE(store.journal().add(r));
    EXPECT_EQ(onDisk(), (QList{landed, waiting, refused}));

    store.record(landed.entry);
    store.settleJournal(refused.entry.id);
    // Listed, so its save drops it; settling it again must not lose the other records.
    store.settleJournal(landed.entry.id);
    store.flush();
    EXPECT_EQ(onDisk(), QList{waiting});
    EXPECT_EQ(store.journal().records(), QList{waiting});
}

// A journal that cannot be read recovers nothing and is kept aside, not overwritten.
TEST_F(InstallJournalTest, AnUnreadableJournalIsSetAsideAndStartsEmpty)
{
    ASSERT_TRUE(test::writeFile(m_path, "[{\"entry\": 1}"));
    InstallJournal journal(m_path);
    EXPECT_TRUE(journal.records().isEmpty());
    EXPECT_EQ(test::readFile(m_path + u".unreadable"_s), QByteArray("[{\"entry\": 1}"));
    EXPECT_FALSE(QFileInfo::exists(m_path));

    const InstallJournal::Record r = record(u"Next"_s);
    ASSERT_TRUE(journal.add(r));
    EXPECT_EQ(onDisk(), QList{r});
}
