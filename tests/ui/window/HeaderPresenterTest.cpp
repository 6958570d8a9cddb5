/*
 * Puts a model and a sheet presenter into a chosen state, then checks what the header presenter
 * built on both reports: the update button, the progress pill, "Stop all", the rescan control,
 * scan progress and the store icon. Tests change the model or the sheet and then question the
 * header, which is never told of a change directly. What the header sets off comes back through
 * lists on the fixture: handed-over records in one, cancelled jobs in another. The store icon test
 * builds its own headers, since it needs a search it can hold open and release.
 */
#include "ui/window/HeaderPresenter.h"

#include "WindowFixture.h"
#include "support/Printers.h"

#include "core/Trigger.h"

#include <QImage>
#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

IdSet idSet(const QStringList &ids)
{
    return IdSet(ids.cbegin(), ids.cend());
}

class Header : public WindowFixture
{
protected:
    HeaderPresenter &makeHeader(bool storeTool = false)
    {
        // The sheet is made once and kept, so a second call replaces only the header, and the tab
        // and pick set earlier carry over. A reference from an earlier call dangles after that.
        if (!sheet)
            sheet = &makePresenter();
        header = std::make_unique<HeaderPresenter>(HeaderPresenter::Collaborators{
            .window = *sheet,
            .model = *model,
            .updateSelected = [this](const QList<AppRecord> &records) { handedOver.append(recordIDs(records)); },
            .storeTool = storeTool});
        return *header;
    }

    static AppRecord update(const QString &id, UpdateSource via = UpdateSource::sparkle)
    {
        return makeRecord(id, QStringLiteral("2.0"), via);
    }

    // A store update the program could install in place if it shipped the store tool.
    static AppRecord storeUpdate(const QString &id, bool inPlace)
    {
        AppRecord record = update(id, UpdateSource::macAppStore);
        record.update->downloadURL.reset();
        record.update->appStoreID = 42;
        record.update->storeInPlace = inPlace;
        return record;
    }

    // With neither a URL nor a token the update counts as not installable; the button cases expect
    // either one alone to be enough.
    static AppRecord brewUpdate(const QString &id, bool url, bool token)
    {
        AppRecord record = update(id, UpdateSource::homebrew);
        if (!url)
            record.update->downloadURL.reset();
        if (token)
            record.update->homebrewToken = id;
        return record;
    }

    // Not owned here. Null until the first makeHeader, unless a test sets it itself.
    SheetViewPresenter *sheet = nullptr;
    // Holds on to the fixture's model and sheet; as a member of the derived class it is destroyed
    // before the base's members.
    std::unique_ptr<HeaderPresenter> header;
    // One entry for each call of updateSelected, so a test sees how often the button ran as well
    // as with which ids.
    QList<QStringList> handedOver;
};

// What the button offers for a pending list and a pick on the Updates page.
TEST_F(Header, UpdateButtonByPendingAndPick)
{
    struct Case {
        const char *name;
        QList<AppRecord> pending;
        QStringList picked;
        bool storeTool;
        // Independent of the pick: "part picked" lists both a and b although only b is ticked.
        QStringList installable;
        QString title;
        QString icon;
        bool enabled;
        // The ids in the order handed over: picked installable ones first, then those only the
        // store can update.
        QStringList targets;
    };
    // The down arrow goes with installing here, the other one with a button that merely opens the
    // App Store.
    const QString down = QStringLiteral("arrow.down.to.line");
    const QString out = QStringLiteral("arrow.up.right");
    // The number in the title counts targets, not ticks. In "store-only plus a picked sparkle" one
    // tick and two store updates give "Update 3", and s comes before m1 although m1 is pending
    // first. "Update all" needs everything pending to be installable and picked.
    const std::vector<Case> cases = {
        // Not everything pending can be installed, so never "Update all".
        {"brew without url or token",
         {brewUpdate("b", false, false), update("s")},
         {"s"},
         false,
         {"s"},
         "Update 1",
         down,
         true,
         {"s"}},
        {"brew with a token", {brewUpdate("b", false, true)}, {"b"}, false, {"b"}, "Update all", down, true, {"b"}},
        {"brew with a url", {brewUpdate("b", true, false)}, {"b"}, false, {"b"}, "Update all", down, true, {"b"}},
        {"store in place with the tool", {storeUpdate("m", true)}, {"m"}, true, {"m"}, "Update all", down, true, {"m"}},
        {"store in place without the tool",
         {storeUpdate("m", true)},
         {},
         false,
         {},
         "Open the App Store",
         out,
         true,
         {"m"}},
        {"store-only plus a picked sparkle",
         {storeUpdate("m1", false), update("s"), storeUpdate("m2", false)},
         {"s"},
         false,
         {"s"},
         "Update 3",
         down,
         true,
         {"s", "m1", "m2"}},
        {"all left to the store",
         {storeUpdate("m1", false), storeUpdate("m2", false)},
         {},
         false,
         {},
         "Open the App Store",
         out,
         true,
         {"m1", "m2"}},
        {"part picked", {update("a"), update("b")}, {"b"}, false, {"a", "b"}, "Update 1", down, true, {"b"}},
        {"nothing picked", {update("a"), update("b")}, {}, false, {"a", "b"}, "Select apps to update", down, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list lives as long as the fixture, so entries of the previous case would break the
        // exact comparison below.
        handedOver.clear();
        model->setRecords(c.pending);
        // The store tool is fixed when a header is built, so each case needs a new one.
        HeaderPresenter &bar = makeHeader(c.storeTool);
        sheet->setTab(SheetTab::Updates);
        sheet->setSelection(idSet(c.picked));
        model->setPhase(QuillmossModel::Phase::ready);
        EXPECT_EQ(recordIDs(bar.installableUpdates()), c.installable);
        EXPECT_TRUE(bar.showsUpdateButton());
        EXPECT_EQ(bar.updateButtonTitle(), c.title);
        EXPECT_EQ(bar.updateButtonIcon(), c.icon);
        EXPECT_EQ(bar.updateButtonEnabled(), c.enabled);
        bar.runUpdateButton();
        // Exactly one entry means exactly one call. For "nothing picked" that entry is an empty
        // list: running the disabled button directly still calls back, with no records.
        EXPECT_EQ(handedOver, QList<QStringList>{c.targets});
    }
}

// The pill's count, "Stop all" and the rescan control that both push aside.
TEST_F(Header, JobsDecideThePillAndStopAll)
{
    struct Case {
        const char *name;
        QList<UpdateJob> jobs;
        QStringList cancellable;
        QString title;
        bool stopAll;
    };
    // The title counts finished jobs plus the current one, capped at the total: one done of three
    // gives "2 of 3", three done give "3 of 3". A lone job shows no count, and no "Stop all" even
    // though it can be cancelled.
    const std::vector<Case> cases = {
        {"one job", {job("a", LoaderCellState::queued)}, {"a"}, "Updating", false},
        {"two installing",
         {job("a", LoaderCellState::installing), job("b", LoaderCellState::installing)},
         {},
         "Updating 1 of 2",
         false},
        {"three with one done",
         {job("a", LoaderCellState::installed), job("b", LoaderCellState::downloading),
          job("c", LoaderCellState::queued)},
         {"c"},
         "Updating 2 of 3",
         true},
        {"three done",
         {job("a", LoaderCellState::installed), job("b", LoaderCellState::installed),
          job("c", LoaderCellState::installed)},
         {},
         "Updating 3 of 3",
         false},
    };
    model->setRecords({update("a"), update("b"), update("c")});
    HeaderPresenter &bar = makeHeader();
    sheet->setTab(SheetTab::Updates);
    // A pick would bring the update button back in place of the pill.
    sheet->setSelection({});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the jobs, so anything that setJobs prompts already sees this case's answer.
        cancellable = QSet<QString>(c.cancellable.cbegin(), c.cancellable.cend());
        model->setJobs(c.jobs);
        EXPECT_EQ(bar.updatingTitle(), c.title);
        EXPECT_EQ(bar.showsStopAll(), c.stopAll);
        EXPECT_EQ(bar.showsRescan(), !bar.showsStopAll() && !bar.updating());
    }
    // Off the Updates page only the rescan control is left.
    sheet->setTab(SheetTab::Apps);
    EXPECT_FALSE(bar.showsStopAll());
    EXPECT_FALSE(bar.updating());
    EXPECT_FALSE(bar.showsUpdateButton());
    EXPECT_TRUE(bar.showsRescan());
}

TEST_F(Header, PickingDuringARunBringsTheButtonBack)
{
    model->setRecords({update("a"), update("b")});
    HeaderPresenter &bar = makeHeader();
    sheet->setTab(SheetTab::Updates);
    model->setPhase(QuillmossModel::Phase::ready);
    sheet->setSelection({});
    model->setJobs({job("a", LoaderCellState::downloading)});
    EXPECT_TRUE(bar.updating());
    // b has no job yet, so the title counts b alone and leaves out the running a.
    sheet->setSelection(idSet({"b"}));
    EXPECT_FALSE(bar.updating());
    EXPECT_EQ(bar.updateButtonTitle(), QStringLiteral("Update 1"));
}

TEST_F(Header, FirstScanAndRollbackHideTheButton)
{
    model->setRecords({update("a")});
    HeaderPresenter &bar = makeHeader();
    sheet->setTab(SheetTab::Updates);
    model->setPhase(QuillmossModel::Phase::firstScan);
    EXPECT_FALSE(bar.showsUpdateButton());
    model->setPhase(QuillmossModel::Phase::ready);
    EXPECT_TRUE(bar.showsUpdateButton());
    // The phase is still ready, so the rollback alone hides the button.
    model->setRollbackJob(RollbackJob{QStringLiteral("com.example.notes"), QStringLiteral("Notes")});
    EXPECT_FALSE(bar.showsUpdateButton());
}

TEST_F(Header, ScanProgressNeedsATotal)
{
    HeaderPresenter &bar = makeHeader();
    model->setScanProgress({.done = 5, .total = 20});
    EXPECT_EQ(bar.scanProgress(), 0.25);
    // A zero total must give no value instead of dividing by zero, and the earlier 0.25 must not
    // linger.
    model->setScanProgress({.done = 0, .total = 0});
    EXPECT_EQ(bar.scanProgress(), std::nullopt);
}

TEST_F(Header, StopAllCancelsWhatCanStillBeCancelled)
{
    model->setRecords({update("a"), update("b")});
    HeaderPresenter &bar = makeHeader();
    cancellable = {QStringLiteral("b")};
    model->setJobs({job("a", LoaderCellState::installing), job("b", LoaderCellState::queued)});
    bar.stopAll();
    // The installing job a is not in the cancellable set, so it must be left alone.
    EXPECT_EQ(cancelled, QStringList{QStringLiteral("b")});
}

// The store's icon arrives after the search suspends; a header gone by then takes nothing.
TEST_F(Header, StoreIconArrivesWhenFound)
{
    sheet = &makePresenter();
    for (const bool found : {true, false}) {
        // The search waits on this gate, which lets the test look at the header before and after
        // the answer.
        auto gate = std::make_shared<Trigger>();
        HeaderPresenter header({.window = *sheet,
                                .model = *model,
                                .updateSelected = {},
                                .storeAppIcon = [gate, found]() -> QCoro::Task<std::optional<QImage>> {
                                    co_await qCoro(gate.get(), &Trigger::fired);
                                    if (!found)
                                        co_return std::nullopt;
                                    QImage icon(18, 18, QImage::Format_ARGB32);
                                    icon.fill(Qt::blue);
                                    co_return icon;
                                }});
        EXPECT_TRUE(header.storeIcon().isEmpty());
        gate->fire();
        drainEvents();
        // One check for both rounds: a found icon becomes a PNG data URL, a search without a
        // result must not.
        EXPECT_EQ(header.storeIcon().startsWith(QStringLiteral("data:image/png;base64,")), found);
    }

    auto gate = std::make_shared<Trigger>();
    auto gone = std::make_unique<HeaderPresenter>(
        HeaderPresenter::Collaborators{.window = *sheet,
                                       .model = *model,
                                       .updateSelected = {},
                                       .storeAppIcon = [gate]() -> QCoro::Task<std::optional<QImage>> {
                                           co_await qCoro(gate.get(), &Trigger::fired);
                                           // Captures live in the lambda, not in the coroutine's
                                           // frame, and the lambda can go with the header, so
                                           // nothing after the wait may read one.
                                           co_return QImage(18, 18, QImage::Format_ARGB32);
                                       }});
    gone.reset();
    gate->fire();
    // No expectation follows; what is exercised is the search resuming after its header was
    // destroyed.
    drainEvents();
}

} // namespace
} // namespace quillmoss::test
