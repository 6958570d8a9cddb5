#include "RollbackFixture.h"

#include "rollback/VersionRestore.h"

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// The run a rollback and its undo share, driven with a replacing of the test's own over a sealed
// Example 2.0 in /Applications: how it ends must follow only what the replacing answers.
class VersionRestoreTest : public RollbackFixture
{
protected:
    void SetUp() override
    {
        RollbackFixture::SetUp();
        sealed(applications(), QStringLiteral("2.0"));
        listAndChoose({installedRecord()});
        restore = std::make_unique<VersionRestore>(
            *model, VersionRestore::Services{*runningApps, clock, center->restorer(), data});
        restore->setParts({*history, scanner, windows, paths});
    }

    // Runs as the centre starts a rollback: the job is marked first and cleared by the run.
    void runOver(VersionRestore::Run run)
    {
        model->setRollbackJob(RollbackJob{id(), QStringLiteral("Example")});
        QCoro::Task<void> task = restore->run(installedRecord(), QStringLiteral("Example"), std::move(run));
        settle();
        QCoro::waitFor(std::move(task));
    }

    std::unique_ptr<VersionRestore> restore;
};

TEST_F(VersionRestoreTest, HowTheRunEndsFollowsWhatTheReplacingAnswers)
{
    using Restored = VersionRestore::Restored;
    Restored unreadable;
    unreadable.version = QStringLiteral("1.9");
    Restored verified = unreadable;
    verified.verification = UpdateVerification{};
    const struct {
        const char *name;
        std::optional<Restored> answer;
        bool held;
        bool recorded;
        bool told;
    } cases[] = {
        // Nothing changed: nothing recorded, the hold left as it was, the failure shown.
        {"failed", std::nullopt, true, false, false},
        // The change stands and is recorded and held, but what is on disk could not be told.
        {"unreadable", unreadable, true, true, false},
        {"verified", verified, false, true, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The hold starts as the run would not leave it, so that whatever it sets shows.
        model->setRollbackHeldIDs(row.held ? IdSet{} : IdSet{id()});
        model->setLastError(std::nullopt);
        const qsizetype entriesBefore = entriesFor(id()).size();
        std::optional<QString> teamGiven;
        bool reportedBeforeRecord = false;
        bool toldAfterTheJob = false;
        int told = 0;

        runOver({
            .failureText = QStringLiteral("It failed."),
            .source = QStringLiteral("Rollback"),
            .outcome = HistoryEntry::Outcome{HistoryEntry::Outcome::RolledBack{}},
            .held = row.held,
            .replace = [&teamGiven, answer = row.answer](
                           std::optional<QString> previousTeam) -> QCoro::Task<std::optional<Restored>> {
                teamGiven = previousTeam;
                co_return answer;
            },
            .report = [&](const Restored &) { reportedBeforeRecord = entriesFor(id()).size() == entriesBefore; },
            .tell =
                [&](const Restored &) {
                    ++told;
                    toldAfterTheJob = !model->rollbackJob();
                },
        });

        // The team is read from the copy being replaced, before the replacing.
        EXPECT_EQ(teamGiven, QString::fromLatin1(team));
        EXPECT_FALSE(model->rollbackJob());
        EXPECT_EQ(model->lastError(), row.told ? std::nullopt : std::optional(QStringLiteral("It failed.")));
        EXPECT_EQ(told, row.told ? 1 : 0);
        EXPECT_EQ(toldAfterTheJob, row.told);
        const IdSet heldBefore = row.held ? IdSet{} : IdSet{id()};
        EXPECT_EQ(model->rollbackHeldIDs(), !row.recorded ? heldBefore : row.held ? IdSet{id()} : IdSet{});
        const QList<HistoryEntry> entries = entriesFor(id());
        ASSERT_EQ(entries.size(), entriesBefore + (row.recorded ? 1 : 0));
        if (!row.recorded)
            continue;
        EXPECT_TRUE(reportedBeforeRecord);
        EXPECT_EQ(entries.first().from, QStringLiteral("2.0"));
        EXPECT_EQ(entries.first().to, QStringLiteral("1.9"));
        EXPECT_EQ(entries.first().verification, row.answer->verification);
    }
}

} // namespace
