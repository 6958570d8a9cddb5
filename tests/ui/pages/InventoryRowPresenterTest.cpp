/*
 * Checks what InventoryRowPresenter says of one app: its status, texts, cancel button, automatic
 * switch and problem report, and then how wide the status column gets. A row is made from a record
 * and a status, after which the tests change the jobs, data progress, failures or rollback IDs
 * around it and ask the same row again. Its answers therefore have to follow state that changes
 * after it was made. The static statusText and statusColumnWidth are tested without making a row.
 */
#include "FoundationHarness.h"
#include "InventoryFixture.h"
#include "ui/foundation/LabelWidthCache.h"
#include "ui/foundation/WidestLabelWidth.h"

namespace quillmoss::test {
namespace {

class InventoryRowTest : public InventoryFixture
{
protected:
    // The status is worked out at the moment of the call and passed in with the record, so
    // whatever decides it must be arranged in the model first.
    std::unique_ptr<InventoryRowPresenter> rowOf(const AppRecord &record)
    {
        return std::make_unique<InventoryRowPresenter>(rowServices(), record, model->appStatus(record));
    }

    // The app counts as up to date because the newer 9.0 is held back; only the reason differs
    // from case to case, so the text can come from nothing else.
    static AppRecord blockedBy(BlockedUpdate::Reason reason)
    {
        AppRecord record = upToDate(QStringLiteral("com.blocked"));
        record.blocked = BlockedUpdate{.shortVersion = QStringLiteral("9.0"), .buildVersion = {}, .reason = reason};
        return record;
    }
};

// The states are piled up on one row from weakest to strongest: behind, failed, data, job. None is
// removed before the next is added, so each new key shows that the later state outranks those
// still in place.
TEST_F(InventoryRowTest, AJobBeatsDataWhichBeatsAFailureOrAnUpdate)
{
    const QString id = QStringLiteral("com.app");
    list({behind(id)});
    const auto row = rowOf(model->records().first());
    EXPECT_EQ(row->statusKey(), QStringLiteral("behind"));
    EXPECT_EQ(row->offeredText(), QStringLiteral("→ 2.0"));

    fail(id, QStringLiteral("Disk full."));
    EXPECT_EQ(row->statusKey(), QStringLiteral("failed"));
    EXPECT_EQ(row->secondLine(), QStringLiteral("Disk full."));
    EXPECT_TRUE(row->secondLineIsFailure());

    dataProgress.begin(id, DataProgress::Kind::backingUp);
    EXPECT_EQ(row->statusKey(), QStringLiteral("data"));

    model->setJobs({UpdateJob{
        .id = id, .appName = id, .totalBytes = 10, .receivedBytes = 4, .state = LoaderCellState::downloading}});
    EXPECT_EQ(row->statusKey(), QStringLiteral("job"));
    EXPECT_EQ(row->job().state, QStringLiteral("downloading"));

    // The job and the data progress outrank the other states and have to go before "updated" can
    // show. The test does not clear the failure itself, and the key must not fall back to
    // "failed".
    model->setJobs({});
    dataProgress.clear(id);
    model->setUpdatedIDs({id});
    EXPECT_EQ(row->statusKey(), QStringLiteral("updated"));
}

TEST_F(InventoryRowTest, TheCancelButtonFollowsWhatTheQueueAllows)
{
    const QString id = QStringLiteral("com.app");
    list({behind(id)});
    const auto row = rowOf(model->records().first());
    model->setJobs({UpdateJob{.id = id, .appName = id, .state = LoaderCellState::queued}});
    cancellable.insert(id);
    EXPECT_TRUE(row->canCancel());
    row->cancel();
    EXPECT_EQ(cancelled, QStringList{id});
    cancellable.clear();
    EXPECT_FALSE(row->canCancel());
    // The job is still queued, but its ID has left cancellable, so this second call must do
    // nothing: cancelled keeps its single entry instead of gaining another.
    row->cancel();
    EXPECT_EQ(cancelled, QStringList{id});
}

TEST_F(InventoryRowTest, StatusTextsOfAppsWithNothingToInstall)
{
    AppRecord setapp = behind(QStringLiteral("com.setapp"));
    setapp.app.updatedBy = QStringLiteral("Setapp");
    AppRecord setappFailed = setapp;
    setappFailed.checkFailed = true;
    AppRecord checkFailed = upToDate(QStringLiteral("com.failed"));
    checkFailed.checkFailed = true;
    // Nothing is recorded as skipped in the model. An offered 2.0 together with the status
    // upToDate, passed in the table below, is what makes statusText answer "Skipped 2.0".
    AppRecord skipped = behind(QStringLiteral("com.skipped"));
    using Status = QuillmossModel::AppStatus;
    struct Case {
        AppRecord record;
        Status status;
        QString text;
    };
    // Zeros at the end of a macOS version are dropped, so 11.0 reads 11 and 12.0.0 reads 12, while
    // 10.15.7 stays whole. A failed check is told even for a Setapp app, whose offered version is
    // otherwise passed over in silence.
    const Case cases[] = {
        {blockedBy(BlockedUpdate::MacOS{QStringLiteral("11.0")}), Status::upToDate, "Needs macOS 11"},
        {blockedBy(BlockedUpdate::MacOS{QStringLiteral("10.15.7")}), Status::upToDate, "Needs macOS 10.15.7"},
        {blockedBy(BlockedUpdate::MacOS{QStringLiteral("12.0.0")}), Status::upToDate, "Needs macOS 12"},
        {blockedBy(BlockedUpdate::AppleSilicon{}), Status::upToDate, "Needs Apple silicon"},
        {checkFailed, Status::upToDate, "Couldn’t check"},
        {upToDate(QStringLiteral("com.plain")), Status::upToDate, ""},
        // Setapp's offered version is Setapp's to install: no "Skipped", no version.
        {setapp, Status::upToDate, ""},
        {setappFailed, Status::upToDate, "Couldn’t check"},
        {skipped, Status::upToDate, "Skipped 2.0"},
        {selfUpdating(QStringLiteral("com.self")), Status::updatesItself, "Updates itself"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InventoryRowPresenter::statusText(c.record, c.status), c.text) << c.record.id().toStdString();
}

TEST_F(InventoryRowTest, ASetappAppWithAnOfferedVersionShowsNoArrow)
{
    // The record offers 2.0 like any other that is behind; updatedBy alone has to turn its status
    // into upToDate.
    AppRecord setapp = behind(QStringLiteral("com.setapp"));
    setapp.app.updatedBy = QStringLiteral("Setapp");
    list({setapp});
    const auto row = rowOf(setapp);
    EXPECT_EQ(row->statusKey(), QStringLiteral("upToDate"));
    EXPECT_TRUE(row->statusText().isEmpty());
}

TEST_F(InventoryRowTest, TheLabelTellsOfARollbackAndTheSecondLineOfTheSource)
{
    list({behind(QStringLiteral("com.app"), QStringLiteral("Pixel Pro"))});
    const auto row = rowOf(model->records().first());
    EXPECT_EQ(row->accessibleLabel(), QStringLiteral("View details for Pixel Pro"));
    // The ID is added after the row was made and after its label was first read, so the label has
    // to be put together again on each read.
    rollbackIDs.insert(QStringLiteral("com.app"));
    EXPECT_EQ(row->accessibleLabel(), QStringLiteral("View details for Pixel Pro. Rollback available."));
    EXPECT_EQ(row->secondLine(), model->records().first().sourceLabel());
    EXPECT_FALSE(row->secondLineIsFailure());
}

TEST_F(InventoryRowTest, TheAutomaticSwitchIsOfferedOnlyWithAutonomyAndAManagedSource)
{
    const QString id = QStringLiteral("com.app");
    list({behind(id), notTracked(QStringLiteral("com.unknown"))});
    const auto row = rowOf(model->records().first());
    // The untracked app was listed last, and the model is expected to keep that order.
    const auto unmanaged = rowOf(model->records().last());
    model->setAutonomy(AutonomyLevel::everything);
    EXPECT_EQ(row->automaticTitle(), QStringLiteral("Don’t update automatically"));
    EXPECT_TRUE(unmanaged->automaticTitle().isEmpty());
    // The title names what the next click will do, not the present state: with the ID absent from
    // manualOnlyIDs it offers to stop automatic updates, and once the ID is in the set it offers
    // to resume them.
    row->toggleAutomatic();
    EXPECT_TRUE(model->manualOnlyIDs().contains(id));
    EXPECT_EQ(row->automaticTitle(), QStringLiteral("Update automatically"));
    row->toggleAutomatic();
    EXPECT_FALSE(model->manualOnlyIDs().contains(id));
    model->setAutonomy(AutonomyLevel::nothing);
    EXPECT_TRUE(row->automaticTitle().isEmpty());
    // Without autonomy there is no title, and a call that comes all the same must leave
    // manualOnlyIDs as it was.
    row->toggleAutomatic();
    EXPECT_FALSE(model->manualOnlyIDs().contains(id));
}

TEST_F(InventoryRowTest, AskingForSupportOpensTheProblemReport)
{
    list({notTracked(QStringLiteral("com.unknown"))});
    const auto row = rowOf(model->records().first());
    row->askForSupport();
    // ASSERT ends the test here when there is no record, before the next line reads through it.
    ASSERT_TRUE(model->reportingRecord());
    EXPECT_EQ(model->reportingRecord()->id(), QStringLiteral("com.unknown"));
}

// A plain TEST, since measuring labels needs no model. The language is set to English so that the
// labels measured are the same on each machine.
TEST(InventoryStatusColumn, StaysBetween140And260WhateverTheFont)
{
    FoundationHarness harness({{"appLanguage", "en"}});
    struct Case {
        double size;
        double expected;
    };
    // Both sizes lie far outside normal use: at 4 the labels are narrower than the lower limit and
    // give exactly 140, at 80 they are wider than the upper one and give exactly 260.
    for (const Case c : {Case{4, 140}, Case{80, 260}}) {
        const QFont font = harness.foundation.typography().font(Typography::SystemMonospaced, c.size);
        EXPECT_EQ(InventoryRowPresenter::statusColumnWidth(harness.foundation.labelWidths(), harness.translator, font),
                  c.expected)
            << c.size;
    }
    // At an ordinary size the width depends on the font the machine supplies, so only the limits
    // are checked.
    const QFont font = harness.foundation.typography().font(Typography::SystemMonospaced, 12.5);
    const double width =
        InventoryRowPresenter::statusColumnWidth(harness.foundation.labelWidths(), harness.translator, font);
    EXPECT_GE(width, 140);
    EXPECT_LE(width, 260);
    // A sample after a label is measured with it and remembered apart from the bare label.
    LabelWidthCache cache;
    const auto measure = [&](const QString &after) {
        return widestLabelWidth(cache, harness.translator, QList<ColumnLabel>{{QStringLiteral("Skipped "), after}},
                                font, false, 0.2, 0, 0, 1000);
    };
    // The bare label is measured first so that the cache already holds it. If the sample were not
    // part of what the cache remembers, the next measurement would return this same width and not
    // a larger one.
    const double bare = measure({});
    EXPECT_GT(measure(QStringLiteral("10.14.2")), bare);
    EXPECT_GT(measure(QStringLiteral("10.14.2.1")), measure(QStringLiteral("10.14.2")));
}

} // namespace
} // namespace quillmoss::test
