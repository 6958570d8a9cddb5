/*
 * Replays, row by row, a run killed around an install: one history store journals the install and
 * may save its entry, then fresh stores over the same folders and defaults run the recovery. The
 * bundle built at the app's path decides whether the install counts as landed. Recovery must leave
 * the journal empty in each case, whether or not an entry results.
 */
#include "app/InstallJournalRecovery.h"

#include "backups/BundleInfo.h"
#include "history/HistoryStore.h"
#include "platform/UserFolders.h"
#include "records/VersionDisplay.h"
#include "support/AppBundleBuilder.h"
#include "support/FakeClock.h"
#include "support/InMemoryUserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

// Each install the journal kept from a killed run: recorded once when it landed, dropped when
// it did not, and never a second entry for one the history already holds.
TEST(InstallJournalRecovery, OnlyAnInstallThatLandedUnrecordedBecomesAnEntry)
{
    const struct Row {
        const char *what;
        const char *identifier; // of the bundle at the app's path; none: nothing there
        const char *version;
        bool alreadyRecorded;
        // True when recovery itself must add the entry; a row that was already recorded also ends
        // with one entry, the saved one.
        bool recorded;
    } rows[] = {
        {"landed", "com.example.Sample", "2.1", false, true},
        {"landed and recorded", "com.example.Sample", "2.1", true, false},
        {"still the old version", "com.example.Sample", "1.0", false, false},
        {"an older version", "com.example.Sample", "0.9", false, false},
        {"another app in its place", "com.example.Other", "2.1", false, false},
        {"gone", nullptr, nullptr, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the previous row's bundle and saved files, which would otherwise decide this
        // row's result.
        QDir(testRoot()).removeRecursively();
        const QString applications = testRoot() + u"/Applications"_s;
        QString app = applications + u"/Sample.app"_s;
        if (row.identifier)
            app = AppBundleBuilder(u"Sample"_s)
                      .identifier(QString::fromLatin1(row.identifier))
                      .shortVersion(QString::fromLatin1(row.version))
                      .build(applications);

        const UserFolders folders;
        InMemoryUserDefaults defaults;
        FakeClock clock;
        InstallJournal::Record ahead;
        ahead.entry.id = QUuid::createUuid();
        ahead.entry.date = Timestamp::fromDateTime(clock.now());
        ahead.entry.itemID = u"com.example.Sample"_s;
        ahead.entry.name = u"Sample"_s;
        ahead.entry.from = u"1.0"_s;
        // Differs on purpose from the 2.1 that the landed bundle carries, so the test can tell a
        // version read from disk from one copied out of the journal.
        ahead.entry.to = u"2.0"_s;
        ahead.entry.source = u"Sparkle"_s;
        ahead.entry.outcome = {HistoryEntry::Outcome::Updated{}};
        ahead.entry.appPath = QUrl::fromLocalFile(app);
        ahead.fromVersion = u"1.0"_s;
        {
            HistoryStore killed(folders, defaults, clock);
            ASSERT_TRUE(killed.journal().add(ahead));
            if (row.alreadyRecorded)
                killed.save({ahead.entry});
            killed.flush();
            // The kill came before the saved entry's record was dropped.
            ASSERT_TRUE(killed.journal().add(ahead));
        }

        // The second start finds what the first one flushed and must neither add the entry again
        // nor lose it.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            HistoryStore history(folders, defaults, clock);
            recoverJournaledInstalls(history);
            history.flush();
            // The conditional applies to the whole "or": "landed" gives 1 through its first flag,
            // "landed and recorded" gives 1 through its second, and "gone" gives 0.
            const qsizetype expected = row.recorded || row.alreadyRecorded ? 1 : 0;
            ASSERT_EQ(history.entries().size(), expected);
            EXPECT_TRUE(history.journal().records().isEmpty());
            if (row.recorded) {
                // Everything but the target version must survive recovery unchanged, including the
                // journaled id and date.
                HistoryEntry wanted = ahead.entry;
                wanted.to = displayVersion(u"2.1"_s, readVersionAndBuild(app).build);
                EXPECT_EQ(history.entries().first(), wanted);
            }
        }
    }
}
