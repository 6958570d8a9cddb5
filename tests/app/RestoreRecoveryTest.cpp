#include "app/RestoreRecovery.h"

#include "backups/DataJournal.h"
#include "backups/DataUpkeep.h"
#include "backups/RollbackStore.h"
#include "core/Log.h"
#include "model/ModelFixture.h"
#include "support/Eventually.h"
#include "support/FakeFileCloner.h"
#include "support/FakeTrash.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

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

QString data()
{
    return support() + "/com.acme.editor";
}

QString aside()
{
    return data() + ".quillmoss-newer";
}

// A copying restore of the editor's data that stopped with the copy in place and the old
// folder set aside.
DataBackup::Journal interruptedRestore()
{
    const QString source = support() + "/Quillmoss/Rollback.noindex/com.acme.editor/Snapshot/1.0.data/com.acme.editor";
    writeFile(source + "/data.txt", "saved");
    writeFile(data() + "/data.txt", "saved");
    writeFile(aside() + "/data.txt", "current");
    DataBackup::Journal journal;
    journal.entries = {{data(), source, true}};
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

TEST_F(RestoreRecovery, TheRecoveryLogsWhatItLeftInPlace)
{
    interruptedRestore();
    trash.refuses = true;
    const ModelServices services = recoveringServices();
    LogCapture log;

    QCoro::waitFor(services.recoverRestoreAtLaunch());
    // The restored copy could not go to the Trash, so the old folder stays set aside.
    EXPECT_EQ(readFile(aside() + "/data.txt"), "current");
    EXPECT_FALSE(QFile::exists(journalPath()));
    EXPECT_TRUE(log.contains(lcRollback(), QtWarningMsg, QString("left set-aside data in place: " + aside())));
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
