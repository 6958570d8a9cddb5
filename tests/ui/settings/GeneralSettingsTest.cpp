/*
 * Checks clearing the history, undoing that, and choosing how long entries are kept, through the
 * presenter alone and without a view. Entries are recorded at chosen ages against the fixture's
 * clock, then the presenter is called and the outcome is read twice: from the live history and,
 * through savedIDs(), from what a newly made store loads. The second reading catches a change that
 * was made in memory but not saved.
 */
#include "history/HistoryStore.h"
#include "support/ModelFixture.h"
#include "ui/settings/GeneralSettingsPresenter.h"
#include "ui/settings/SettingsState.h"

#include <QSignalSpy>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

class GeneralSettingsTest : public test::ModelFixture
{
protected:
    // An update of `id` finished `daysAgo` days before the clock's now.
    HistoryEntry updatedDaysAgo(const char *id, int daysAgo) const
    {
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = Timestamp::fromDateTime(clock.now().addDays(-daysAgo));
        entry.itemID = QString::fromUtf8(id);
        entry.name = entry.itemID;
        entry.outcome = {HistoryEntry::Outcome::Updated{}};
        return entry;
    }

    static QStringList itemIDs(const QList<HistoryEntry> &entries)
    {
        QStringList ids;
        for (const HistoryEntry &entry : entries)
            ids.append(entry.itemID);
        return ids;
    }

    // The entries the history file holds now, as the next start reads them.
    QStringList savedIDs()
    {
        // Writes out what is still pending; the new store below reads the saved state and would
        // otherwise miss it.
        history->flush();
        return itemIDs(HistoryStore(folders, defaults, clock).entries());
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    SettingsState state{defaults};
    // Takes the address of state and a reference to the model, so both are declared above it.
    GeneralSettingsPresenter presenter{{.model = *model, .history = *history, .state = &state}};
};

} // namespace

TEST_F(GeneralSettingsTest, ClearingAsksFirstOnlyWhenThereIsHistoryAndItsUndoBringsEveryEntryBack)
{
    EXPECT_FALSE(presenter.canClearHistory());
    // With an empty history the request is ignored, and no question is left open.
    presenter.askClearHistory();
    EXPECT_FALSE(state.confirmingClearHistory());

    QSignalSpy clearable(&presenter, &GeneralSettingsPresenter::canClearHistoryChanged);
    // Recorded oldest first, at 3, 2 and 1 days; the history lists newest first, hence com.c,
    // com.b, com.a after the undo.
    for (const auto &[id, days] : {std::pair{"com.a", 3}, {"com.b", 2}, {"com.c", 1}})
        history->record(updatedDaysAgo(id, days));
    EXPECT_TRUE(presenter.canClearHistory());
    EXPECT_FALSE(clearable.isEmpty());
    presenter.askClearHistory();
    EXPECT_TRUE(state.confirmingClearHistory());

    presenter.clearHistory();
    EXPECT_TRUE(history->entries().isEmpty());
    EXPECT_FALSE(presenter.canClearHistory());
    EXPECT_EQ(savedIDs(), QStringList());
    EXPECT_EQ(model->completionNotice(), QStringLiteral("History cleared"));

    // Checked before the next line calls it. The undo is asynchronous, so waitFor runs it to its
    // end before the history is read.
    ASSERT_TRUE(model->completionUndo());
    QCoro::waitFor(model->completionUndo()());
    EXPECT_EQ(itemIDs(history->entries()), QStringList({"com.c", "com.b", "com.a"}));
    EXPECT_EQ(savedIDs(), QStringList({"com.c", "com.b", "com.a"}));
}

TEST_F(GeneralSettingsTest, ARetentionDropsOlderEntriesAtOnceAndForeverBringsNoneBack)
{
    for (const auto &[id, days] : {std::pair{"com.old", 100}, {"com.month", 40}, {"com.week", 7}})
        history->record(updatedDaysAgo(id, days));
    // The steps share one history, so each starts from what the last one left. With ages of 100,
    // 40 and 7 days, a retention of 90 drops com.old and 30 drops com.month; 0 keeps entries for
    // good but can't restore those two.
    const struct {
        int days;
        int retention;
        QStringList kept;
    } steps[] = {
        {90, 90, {"com.week", "com.month"}},
        {30, 30, {"com.week"}},
        {0, 0, {"com.week"}},
        // Not one of the choices: nothing changes.
        {7, 0, {"com.week"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.days);
        presenter.chooseRetention(step.days);
        EXPECT_EQ(presenter.retention(), step.retention);
        // The stored value must agree with the presenter's. After the refused 7 both still hold
        // the 0 of the step before.
        EXPECT_EQ(defaults.integerValue(HistoryStore::retentionKey), step.retention);
        EXPECT_EQ(itemIDs(history->entries()), step.kept);
        EXPECT_EQ(savedIDs(), step.kept);
    }
}
