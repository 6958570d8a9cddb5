#include "RollbackFixture.h"

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// Each test starts rolled back from 2.0 to 1.9 with data, listed as a scan lists 1.9.
class UndoRollbackTest : public RollbackFixture
{
protected:
    void SetUp() override
    {
        RollbackFixture::SetUp();
        updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
        rollBack(true, true);
        ASSERT_EQ(versionOnDisk(), QStringLiteral("1.9"));
        ASSERT_TRUE(archives.forwardArchive(id()));
        listAndChoose({installedRecord()});
    }
};

TEST_F(UndoRollbackTest, DataThatCannotBePutBackStaysInTheForwardCopyAndTheHoldIsReleased)
{
    ASSERT_TRUE(writeFile(dataFolder() + QStringLiteral(".quillmoss-newer/old.db"), "older still"));

    undo();

    EXPECT_EQ(versionOnDisk(), QStringLiteral("2.0"));
    EXPECT_EQ(dataOnDisk(), "rows of 1.9");
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Example is back on 2.0, but its data couldn’t be put back."));
    EXPECT_TRUE(model->rollbackHeldIDs().isEmpty());
    const std::optional<QString> forward = archives.forwardArchive(id());
    ASSERT_TRUE(forward);
    EXPECT_EQ(readFile(forwardFolder() + QStringLiteral("/2.0.data/") + id() + QStringLiteral("/data.db")),
              "rows of 2.0");
    EXPECT_EQ(entriesFor(id()).first().note,
              QStringLiteral("Its data couldn’t be put back, so it was left as it was."));
}

TEST_F(UndoRollbackTest, DataLeftBesideIsNamedInTheHistoryNotInTheNotice)
{
    trash.refuses = true;

    undo();

    EXPECT_EQ(dataOnDisk(), "rows of 2.0");
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Example is back on 2.0."));
    const QString left = dataFolder() + QStringLiteral(".quillmoss-newer");
    EXPECT_EQ(readFile(left + QStringLiteral("/data.db")), "rows of 1.9");
    EXPECT_EQ(entriesFor(id()).first().note,
              QStringLiteral("Some data couldn’t be moved and was left in place: %1.").arg(left));
}

TEST_F(UndoRollbackTest, WithoutKeepingPreviousVersionsNothingOfTheRolledBackVersionStays)
{
    model->setKeepPreviousVersion(false);

    undo();

    EXPECT_EQ(versionOnDisk(), QStringLiteral("2.0"));
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Example is back on 2.0."));
    EXPECT_FALSE(archives.forwardArchive(id()));
    EXPECT_FALSE(archives.rollbackArchive(id()));
}

TEST_F(UndoRollbackTest, NoUndoStartsWithoutANewerForwardCopyOrWhileTheStoreMoves)
{
    model->setBackupMove(ProgressPair{0, 1});
    center->undoRollback(id());
    EXPECT_FALSE(model->rollbackJob());
    model->setBackupMove(std::nullopt);

    // Listed as 2.0 already: the forward copy is nothing newer.
    AppRecord record = installedRecord();
    record.app.shortVersion = QStringLiteral("2.0");
    listAndChoose({record});
    center->undoRollback(id());
    EXPECT_FALSE(model->rollbackJob());

    EXPECT_EQ(versionOnDisk(), QStringLiteral("1.9"));
    EXPECT_TRUE(archives.forwardArchive(id()));
}

} // namespace
