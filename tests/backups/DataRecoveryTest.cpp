/*
 * Checks what recovery does with the journal of a restore that died halfway. In most tests a child
 * process runs a restore and exits at a chosen point, so recovery starts from the files a crash
 * leaves; the others write the journal by hand. A journal in the swapping phase is rolled back,
 * one in the swapped phase is carried to its end, and one that is unreadable or names a foreign
 * path moves no data. Looping tests wipe the test folder for each round, but the list of trashed
 * paths lives on, so they compare only its new tail.
 */
#include "backups/DataRecovery.h"
#include "backups/BackupState.h"
#include "backups/DataJournal.h"

#include "RestoreFixture.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"

#include "backups/BackupsLog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// The order matters: folders are swapped in this order, and the expected trash lists follow it
// forwards or backwards.
const QStringList names{"com.acme.one", "com.acme.two", "com.acme.three"};

} // namespace

class DataRecovery : public RestoreFixture
{
protected:
    // Gives each name a current folder and a saved copy with different contents, so that said()
    // can tell which of the two ended up at a path.
    void makeAll()
    {
        for (const QString &name : names) {
            makeData(name);
            makeCopy(name);
        }
    }

    // Runs a restore of the three folders in a child process that dies at (phase, count).
    void crashRestore(bool moving, const QString &phase, int count, const QString &asidesFolder)
    {
        // The child reads these by position: paths first, then the moving flag, the phase and the
        // count, then a data and copy pair for each name. A dash stands for no asides folder.
        QStringList arguments{"--quillmoss-restore-crash",
                              journal(),
                              support(),
                              root(),
                              asidesFolder.isEmpty() ? QStringLiteral("-") : asidesFolder,
                              moving ? "1" : "0",
                              phase,
                              QString::number(count)};
        for (const QString &name : names)
            arguments << data(name) << copy(name);
        QProcess child;
        child.start(ownExecutable(), arguments);
        // Exit code 70 is taken as the sign that the child stopped at the requested point. A
        // failed ASSERT returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(child.waitForFinished(30'000));
        ASSERT_EQ(child.exitCode(), 70) << child.readAllStandardError().toStdString();
        ASSERT_TRUE(QFile::exists(journal()));
    }
};

TEST_F(DataRecovery, AnInterruptedSwapIsUndoneEntryByEntry)
{
    for (const bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "moving" : "copying");
        QDir(testRoot()).removeRecursively();
        makeAll();
        ASSERT_NO_FATAL_FAILURE(crashRestore(moving, "swapping", 2, asides()));
        // The crash left the first two folders swapped and the third untouched.
        EXPECT_EQ(said(data("com.acme.two")), "saved com.acme.two");
        EXPECT_EQ(said(aside("com.acme.two")), "current com.acme.two");
        // The trash list still holds the paths of the earlier round, so the position is noted here
        // and only what follows it is compared.
        const qsizetype trashedBefore = trash.trashed().size();

        EXPECT_TRUE(recoverInterruptedDataRestore(journal(), places(), cloner).isEmpty());
        for (const QString &name : names) {
            EXPECT_EQ(said(data(name)), "current " + name.toUtf8()) << name.toStdString();
            EXPECT_FALSE(QFile::exists(aside(name))) << name.toStdString();
            // Moved sources went back where they came from; copies were only copies.
            EXPECT_EQ(said(copy(name)), "saved " + name.toUtf8()) << name.toStdString();
        }
        // Undo runs from the newest swap to the oldest, so two comes before one; three is absent
        // because the count of 2 stopped the child before it. When moving, the swapped-in folder
        // is the saved data itself and returns to its source, so nothing may reach the trash.
        const QStringList trashed = trash.trashed().mid(trashedBefore);
        if (moving)
            EXPECT_TRUE(trashed.isEmpty());
        else
            EXPECT_EQ(trashed, QStringList({data("com.acme.two"), data("com.acme.one")}));
        EXPECT_FALSE(QFile::exists(journal()));
        EXPECT_FALSE(QFile::exists(asides()));

        // Recovery must be repeatable: with the journal gone, a second run finds nothing to act on
        // and leaves both the files and the trash as they are.
        const auto settled = tree();
        EXPECT_TRUE(recoverInterruptedDataRestore(journal(), places(), cloner).isEmpty());
        EXPECT_EQ(tree(), settled);
        EXPECT_EQ(trash.trashed().size(), trashedBefore + trashed.size());
    }
}

TEST_F(DataRecovery, AFinishedSwapIsCompletedIntoTheAsidesFolderOrTheTrash)
{
    // An asides folder inside a staging folder is no lasting home for the replaced data, so this
    // case expects the trash, just like the case with no asides folder.
    const QString staging = root() + "/.staging/3F2504E0-4F89-11D3-9A0C-0305E82C3301/asides";
    struct Case {
        const char *name;
        bool moving;
        QString asidesFolder;
        bool toTrash;
    };
    const Case cases[] = {
        {"copying, into the asides folder", false, asides(), false},
        {"moving, into the asides folder", true, asides(), false},
        {"no asides folder", false, {}, true},
        {"an asides folder in a staging folder", false, staging, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(testRoot()).removeRecursively();
        makeAll();
        ASSERT_NO_FATAL_FAILURE(crashRestore(c.moving, "swapped", 3, c.asidesFolder));
        const qsizetype trashedBefore = trash.trashed().size();
        // Created after the crash and before recovery, so the one change counted below comes from
        // recovery.
        QSignalSpy state(&BackupState::shared(), &BackupState::revisionChanged);

        EXPECT_TRUE(recoverInterruptedDataRestore(journal(), places(), cloner).isEmpty());
        // The backup views read the store again.
        EXPECT_TRUE(countReaches([&] { return state.count(); }, 1));
        // Completion walks the entries forwards, so the replaced folders are trashed as one, two,
        // three, the reverse of the direction used for undoing.
        QStringList expectedTrash;
        for (const QString &name : names) {
            EXPECT_EQ(said(data(name)), "saved " + name.toUtf8()) << name.toStdString();
            EXPECT_FALSE(QFile::exists(aside(name))) << name.toStdString();
            if (c.toTrash)
                expectedTrash.append(aside(name));
            else
                EXPECT_EQ(said(c.asidesFolder + u'/' + name), "current " + name.toUtf8()) << name.toStdString();
        }
        EXPECT_EQ(trash.trashed().mid(trashedBefore), expectedTrash);
        EXPECT_FALSE(QFile::exists(staging));
        EXPECT_FALSE(QFile::exists(journal()));

        const auto settled = tree();
        EXPECT_TRUE(recoverInterruptedDataRestore(journal(), places(), cloner).isEmpty());
        EXPECT_EQ(tree(), settled);
    }
}

TEST_F(DataRecovery, AJournalPointingOutsideApplicationSupportIsLeftAloneAndNothingMoves)
{
    makeAll();
    ASSERT_NO_FATAL_FAILURE(crashRestore(false, "swapping", 2, asides()));
    // Edited: the first entry now names a folder outside Application Support.
    auto journal = DataBackup::readJournal(RestoreFixture::journal()).valueOr(std::nullopt);
    // valueOr turns a failed read into the same empty value as an absent journal, so one check
    // covers both. The local variable hides the fixture's journal(), hence the qualified calls.
    ASSERT_TRUE(journal);
    // The outside folder really exists, so the refusal has to come from where it lies and not from
    // its absence.
    writeFile(testRoot() + "/outside/com.acme.one/data.txt", "outside");
    journal->entries[0].original = testRoot() + "/outside/com.acme.one";
    ASSERT_TRUE(DataBackup::writeJournal(*journal, RestoreFixture::journal()));
    // Taken after the edit, so the comparison starts from the altered journal. The second entry is
    // still valid, yet it must not be undone on its own: one bad path stops the whole recovery.
    const auto before = tree();
    LogCapture log;

    EXPECT_TRUE(recoverInterruptedDataRestore(RestoreFixture::journal(), places(), cloner).isEmpty());
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(trash.trashed().isEmpty());
    EXPECT_TRUE(log.contains(lcRollback(), QtWarningMsg, u"does not lie directly in"));
}

TEST_F(DataRecovery, AnUnreadableJournalIsSetAsideAndNothingElseIsTouched)
{
    makeAll();
    writeFile(journal(), "not json");
    EXPECT_TRUE(DataBackup::recoverFromJournal(journal(), places(), cloner).isEmpty());
    EXPECT_FALSE(QFile::exists(journal()));
    // The bytes are kept under a new name, which frees the journal's path without losing what was
    // in it.
    EXPECT_EQ(readFile(journal() + ".unreadable"), "not json");
    for (const QString &name : names)
        EXPECT_EQ(said(data(name)), "current " + name.toUtf8());
    EXPECT_TRUE(trash.trashed().isEmpty());
}

TEST_F(DataRecovery, UndoingAFolderTheAppDidNotHaveTrashesWhatWasCopiedThere)
{
    // The restore had copied com.acme.one into a place where the app kept nothing, and died.
    makeCopy(QStringLiteral("com.acme.one"));
    writeFile(data("com.acme.one") + "/data.txt", "partial");
    DataBackup::Journal interrupted;
    // The false is hadOriginal: no earlier folder was set aside, so undoing has nothing to put
    // back and only has to clear the place. The phase keeps its default, which recovery treats as
    // unfinished.
    interrupted.entries = {{data("com.acme.one"), copy("com.acme.one"), false}};
    interrupted.bundleID = QStringLiteral("com.acme.one");
    ASSERT_TRUE(DataBackup::writeJournal(interrupted, journal()));

    EXPECT_TRUE(recoverInterruptedDataRestore(journal(), places(), cloner).isEmpty());
    EXPECT_FALSE(QFile::exists(data("com.acme.one")));
    EXPECT_EQ(trash.trashed(), QStringList{data("com.acme.one")});
    EXPECT_EQ(said(copy("com.acme.one")), "saved com.acme.one");
    EXPECT_FALSE(QFile::exists(journal()));
}
