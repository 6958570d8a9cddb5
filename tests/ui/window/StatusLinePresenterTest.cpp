/*
 * Checks the values and signals behind the status pill without loading any QML. The fixture puts a
 * sheet presenter and the status line over one model, so a test changes the model or the sheet's
 * pick and reads what the line makes of it. The line's actions run the other way: they write the
 * ignored ids to the model, empty the sheet's pick, switch its tab or call back to open the
 * settings. makeStatusLine has to run first in a test, because it also sets `sheet`.
 */
#include "ui/window/StatusLinePresenter.h"

#include "WindowFixture.h"
#include "support/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

// The case tables keep string lists, which can also be joined for a trace and counted, and are
// converted only where a set is needed.
IdSet idsOf(const QStringList &ids)
{
    return IdSet(ids.cbegin(), ids.cend());
}

class StatusLine : public WindowFixture
{
protected:
    // Makes the sheet first, since the line is built on it. `sheet` is a plain pointer to what
    // makePresenter returned and is null until then; the callback only counts, so no settings
    // window opens.
    StatusLinePresenter &makeStatusLine()
    {
        sheet = &makePresenter();
        statusLine = std::make_unique<StatusLinePresenter>(*sheet, *model, defaults, [this] { ++settingsOpened; });
        return *statusLine;
    }

    // Replaces the model's records with app0 up to app(count-1): a count of 3 gives app0, app1 and
    // app2.
    void setRecordCount(int count)
    {
        QList<AppRecord> records;
        for (int i = 0; i < count; ++i)
            records.append(makeRecord(QStringLiteral("app%1").arg(i)));
        model->setRecords(records);
    }

    int settingsOpened = 0;
    SheetViewPresenter *sheet = nullptr;
    std::unique_ptr<StatusLinePresenter> statusLine;
};

// The face without a pick: what keeps the pill up and the two links' texts.
TEST_F(StatusLine, WorkingFaceFollowsPhaseJobsAndSettings)
{
    // Rows that expect a hidden pill leave both texts empty, because they are not compared. An
    // empty summaryTotal means no summary at all, which differs from a summary of 0.
    struct Case {
        const char *name;
        QuillmossModel::Phase phase;
        bool busy;
        ScanInterval interval;
        std::optional<qint64> summaryTotal;
        QStringList ignored;
        bool shown;
        QString scanned;
        QString scan;
    };
    // The model holds 3 records throughout, so "3 apps" can only come from the records and "40
    // apps" from the summary. The ignored ids x and y belong to no record and are counted all the
    // same.
    const std::vector<Case> cases = {
        {"idle", QuillmossModel::Phase::ready, false, ScanInterval::daily, 40, {}, false, {}, {}},
        {"all clear", QuillmossModel::Phase::allClear, false, ScanInterval::daily, 40, {}, false, {}, {}},
        {"first scan counts the records",
         QuillmossModel::Phase::firstScan,
         false,
         ScanInterval::hourly,
         {},
         {},
         true,
         QStringLiteral("3 apps scanned"),
         QStringLiteral("Scanning every hour")},
        {"summary beats the records",
         QuillmossModel::Phase::scanning,
         false,
         ScanInterval::sixHours,
         40,
         {},
         true,
         QStringLiteral("40 apps scanned"),
         QStringLiteral("Scanning every 6 hours")},
        {"busy wins over the interval",
         QuillmossModel::Phase::ready,
         true,
         ScanInterval::daily,
         40,
         {},
         true,
         QStringLiteral("40 apps scanned"),
         QStringLiteral("Installing updates")},
        {"manual scan",
         QuillmossModel::Phase::scanning,
         false,
         ScanInterval::manually,
         40,
         {},
         true,
         QStringLiteral("40 apps scanned"),
         QStringLiteral("Scanning is off")},
        {"ignored from the list, not the summary",
         QuillmossModel::Phase::scanning,
         false,
         ScanInterval::daily,
         40,
         {QStringLiteral("x"), QStringLiteral("y")},
         true,
         QStringLiteral("40 apps scanned \u00B7 2 ignored"),
         QStringLiteral("Scanning daily")},
    };
    // One line serves all the rows, so each row sets all five inputs again; one left out would
    // keep the value of the row before.
    StatusLinePresenter &line = makeStatusLine();
    setRecordCount(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->setPhase(c.phase);
        model->setJobs(c.busy ? QList<UpdateJob>{job(QStringLiteral("app0"), LoaderCellState::downloading)}
                              : QList<UpdateJob>{});
        model->setScanInterval(c.interval);
        model->setIgnoredIDs(idsOf(c.ignored));
        ScanSummary summary;
        // The 0 is only a filler: without a total the whole summary is dropped on the next line.
        summary.totalScanned = c.summaryTotal.value_or(0);
        model->setSummary(c.summaryTotal ? std::optional(summary) : std::nullopt);
        EXPECT_EQ(line.shown(), c.shown);
        EXPECT_FALSE(line.selecting());
        if (!c.shown)
            continue;
        EXPECT_EQ(line.scannedText(), c.scanned);
        EXPECT_EQ(line.scanText(), c.scan);
        EXPECT_FALSE(line.hasButton());
        // The roomy shape of a pill without buttons; with a button it becomes 7, 7 and 19.
        EXPECT_EQ(std::tuple(line.trailingPadding(), line.verticalPadding(), line.cornerRadius()),
                  std::tuple(16, 10, 12));
    }
}

// A pick shows its count and only the buttons that would change something; either tightens
// the pill.
TEST_F(StatusLine, PickOffersOnlyTheButtonsThatAct)
{
    // An empty title stands for a button that is not offered.
    struct Case {
        QStringList picked;
        QString stopIgnoring;
        QString ignore;
    };
    // With i1 and i2 ignored, picking a, i1 and i2 splits into two to stop ignoring and one to
    // ignore, while the selected text counts all 3.
    const std::vector<Case> cases = {
        {{QStringLiteral("i1")}, QStringLiteral("Stop ignoring 1"), {}},
        {{QStringLiteral("a"), QStringLiteral("b")}, {}, QStringLiteral("Ignore 2")},
        {{QStringLiteral("a"), QStringLiteral("i1"), QStringLiteral("i2")},
         QStringLiteral("Stop ignoring 2"),
         QStringLiteral("Ignore 1")},
    };
    StatusLinePresenter &line = makeStatusLine();
    // In this phase and without jobs the pill stays hidden, so the pick alone brings it up.
    model->setPhase(QuillmossModel::Phase::ready);
    model->setIgnoredIDs(idsOf({QStringLiteral("i1"), QStringLiteral("i2")}));
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.picked.join(u',')));
        // Made anew for each row, so it counts only the signals of that row's pick.
        QSignalSpy changed(&line, &StatusLinePresenter::selectionChanged);
        sheet->setIgnoreSelection(idsOf(c.picked));
        EXPECT_GE(changed.size(), 1);
        EXPECT_TRUE(line.shown());
        EXPECT_TRUE(line.selecting());
        EXPECT_EQ(line.selectedText(), QStringLiteral("%1 selected").arg(c.picked.size()));
        EXPECT_EQ(line.stopIgnoringTitle(), c.stopIgnoring);
        EXPECT_EQ(line.ignoreTitle(), c.ignore);
        EXPECT_EQ(std::tuple(line.trailingPadding(), line.verticalPadding(), line.cornerRadius()),
                  std::tuple(7, 7, 19));
    }
}

// A change tells only the group of values it changed, so the pill redraws only that part.
TEST_F(StatusLine, EachChangeTellsOnlyItsGroup)
{
    StatusLinePresenter &line = makeStatusLine();
    // The starting values are set before the spies exist, so they do not enter the counts.
    model->setPhase(QuillmossModel::Phase::ready);
    model->setScanInterval(ScanInterval::daily);
    QSignalSpy shown(&line, &StatusLinePresenter::shownChanged);
    QSignalSpy selection(&line, &StatusLinePresenter::selectionChanged);
    QSignalSpy scan(&line, &StatusLinePresenter::scanChanged);
    QSignalSpy shape(&line, &StatusLinePresenter::shapeChanged);
    // Running totals in the order shown, selection, scan, shape. They are never reset, so each
    // expected tuple includes the steps before it: after the pick the scan's 1 is still that of
    // the first interval change.
    const auto counts = [&] { return std::tuple(shown.size(), selection.size(), scan.size(), shape.size()); };

    model->setScanInterval(ScanInterval::hourly);
    EXPECT_EQ(counts(), std::tuple(0, 0, 1, 0)) << "the scan's line alone";
    sheet->setTab(SheetTab::Ignored);
    EXPECT_EQ(counts(), std::tuple(0, 0, 1, 0)) << "neither page is Apps: nothing shown changed";
    sheet->setIgnoreSelection(idsOf({QStringLiteral("a")}));
    EXPECT_EQ(counts(), std::tuple(1, 1, 1, 1)) << "a pick shows the pill with its button";
    model->setScanInterval(ScanInterval::hourly);
    EXPECT_EQ(counts(), std::tuple(1, 1, 1, 1)) << "no change, no signal";
}

TEST_F(StatusLine, ActionsTakeTheSetsAtTheClickAndEmptyThePick)
{
    StatusLinePresenter &line = makeStatusLine();
    model->setPhase(QuillmossModel::Phase::ready);
    model->setIgnoredIDs(idsOf({QStringLiteral("i1")}));
    SheetViewPresenter &window = *sheet;

    window.setIgnoreSelection(idsOf({QStringLiteral("a"), QStringLiteral("i1")}));
    // Ignored elsewhere since the pill was drawn: the click restores both.
    model->setIgnoredIDs(idsOf({QStringLiteral("i1"), QStringLiteral("a")}));
    // When the pick was made only i1 was ignored. The line works out the set at the call, so a is
    // restored too; a set kept from the pick would leave it ignored.
    line.stopIgnoring();
    EXPECT_TRUE(model->ignoredIDs().isEmpty());
    EXPECT_TRUE(window.ignoreSelection().isEmpty());
    EXPECT_FALSE(line.shown()) << "nothing else keeps the pill up";

    window.setIgnoreSelection(idsOf({QStringLiteral("a"), QStringLiteral("b")}));
    // Nothing is ignored at this point, so both picked ids are added.
    line.ignore();
    EXPECT_EQ(model->ignoredIDs(), idsOf({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(window.ignoreSelection().isEmpty());

    window.setIgnoreSelection(idsOf({QStringLiteral("c")}));
    // Clearing drops the pick only: c does not join the ignored ids, and a and b stay there.
    line.clear();
    EXPECT_TRUE(window.ignoreSelection().isEmpty());
    EXPECT_EQ(model->ignoredIDs(), idsOf({QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(StatusLine, LinksShowAppsAndOpenSettingsOnTheUpdatesTab)
{
    StatusLinePresenter &line = makeStatusLine();
    model->setJobs({job(QStringLiteral("a"), LoaderCellState::queued)});
    sheet->setTab(SheetTab::Updates);
    EXPECT_FALSE(line.appsActive());
    line.showApps();
    EXPECT_TRUE(line.appsActive());

    // Two effects are expected: the tab is stored in the defaults under the key read below, and
    // the callback runs once.
    line.openScanSettings();
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settings.tab")), QStringLiteral("updates"));
    EXPECT_EQ(settingsOpened, 1);
}

} // namespace
} // namespace quillmoss::test
