#include "app/RestoreRecovery.h"

#include "backups/BackupsLog.h"
#include "backups/DataJournal.h"
#include "backups/DataUpkeep.h"
#include "backups/RollbackStore.h"
#include "support/Eventually.h"
#include "support/FakeFileCloner.h"
#include "support/FakeTrash.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

QString support()
{
    return testHome() + "/.local/share";
}

QString journalPath()
{
    return support() + "/Quillmoss/Rollback.noindex/restore.journal";
}

QString data(const QString &name = QStringLiteral("com.acme.editor"))
{
    return support() + "/" + name;
}

QString aside(const QString &name = QStringLiteral("com.acme.editor"))
{
    return data(name) + ".quillmoss-newer";
}

// A copying restore of the editor's data folders that stopped with the copies in place and
// the old folders set aside.
DataBackup::Journal interruptedRestore(const QStringList &names = {QStringLiteral("com.acme.editor")})
{
    DataBackup::Journal journal;
    for (const QString &name : names) {
        const QString source = support() + "/Quillmoss/Rollback.noindex/com.acme.editor/Snapshot/1.0.data/" + name;
        writeFile(source + "/data.txt", "saved");
        writeFile(data(name) + "/data.txt", "saved");
        writeFile(aside(name) + "/data.txt", "current");
        journal.entries.append({data(name), source, true});
    }
    journal.bundleID = QStringLiteral("com.acme.editor");
    EXPECT_TRUE(DataBackup::writeJournal(journal, journalPath()));
    return journal;
}

} // namespace

class RestoreRecovery : public ModelFixture
{
protected:
    void SetUp() override
    {
        m_previousTrash = DataBackup::trashItem();
        DataBackup::setTrashItem([this](const QString &path) { return trash.moveToTrash(path); });
    }
    void TearDown() override { DataBackup::setTrashItem(m_previousTrash); }

    ModelServices recoveringServices()
    {
        ModelServices services = makeServices();
        installRestoreRecovery(services, store, folders, cloner);
        return services;
    }

    FakeVolumeInfo volumes;
    FakeTreeCopier copier;
    RollbackStore store{defaults, folders, volumes, copier};
    FakeFileCloner cloner;
    FakeTrash trash{testRoot() + "/Trash"};

private:
    DataBackup::TrashItem m_previousTrash;
};

TEST_F(RestoreRecovery, TheLaunchCheckReadsTheJournalAndSetsAnUnreadableOneAside)
{
    const ModelServices services = recoveringServices();
    EXPECT_FALSE(services.readRestoreJournal());

    interruptedRestore();
    const std::optional<ModelServices::RestoreJournal> read = services.readRestoreJournal();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bundleID, "com.acme.editor");

    LogCapture log;
    writeFile(journalPath(), "{\"phase\":");
    EXPECT_FALSE(services.readRestoreJournal());
    EXPECT_FALSE(QFile::exists(journalPath()));
    EXPECT_EQ(readFile(journalPath() + ".unreadable"), "{\"phase\":");
    EXPECT_TRUE(log.contains(lcRollback(), QtWarningMsg, u"restore.journal.unreadable"));
}

TEST_F(RestoreRecovery, TheRecoveryLogsWhatItLeftInPlaceInOneLine)
{
    const struct Row {
        const char *name;
        QStringList folders;
        bool trashRefuses;
        // The one critical line expected; none when empty.
        QString line;
    } rows[] = {
        {"everything put back", {"com.acme.editor", "com.acme.editor.cache"}, false, {}},
        {"two folders left",
         {"com.acme.editor", "com.acme.editor.cache"},
         true,
         // Undone last folder first.
         "Restore recovery left " + aside("com.acme.editor.cache") + ", " + aside("com.acme.editor") + " in place"},
    };
    for (const Row &row : rows) {
        interruptedRestore(row.folders);
        trash.refuses = row.trashRefuses;
        const ModelServices services = recoveringServices();
        LogCapture log;

        QCoro::waitFor(services.recoverRestoreAtLaunch());
        EXPECT_FALSE(QFile::exists(journalPath())) << row.name;
        // The restored copies could not go to the Trash, so the old folders stay set aside.
        for (const QString &name : row.folders)
            EXPECT_EQ(QFile::exists(aside(name)), row.trashRefuses) << row.name;
        QStringList critical;
        for (const LogLine &line : log.lines()) {
            if (line.category == QLatin1String(lcRollback().categoryName()) && line.level == QtCriticalMsg)
                critical.append(line.text);
        }
        EXPECT_EQ(critical, row.line.isEmpty() ? QStringList() : QStringList{row.line}) << row.name;
        for (const QString &name : row.folders) {
            QDir(data(name)).removeRecursively();
            QDir(aside(name)).removeRecursively();
        }
    }
}

TEST_F(RestoreRecovery, TheModelRecoversAnInterruptedRestoreAtLaunch)
{
    interruptedRestore();
    history = std::make_unique<HistoryStore>(folders, defaults, clock);
    QuillmossModel model(environment(defaults, activities), recoveringServices());

    ASSERT_TRUE(eventually([] { return !QFile::exists(journalPath()); }));
    EXPECT_EQ(readFile(data() + "/data.txt"), "current");
    EXPECT_FALSE(QFile::exists(aside()));
    EXPECT_EQ(trash.trashed(), QStringList{data()});
}
