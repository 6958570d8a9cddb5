/*
 * Checks what the sidebar shows for a given model: counts, badge, page entries, footer title and
 * the mark that switches the appearance. The fixture builds the presenter over a window presenter,
 * the model, the tools and the defaults; tests change those and read the answers back. The mark's
 * turn has two phases, and the tests stand in for the view by reporting the end of each, raised
 * before settled.
 */
#include "ui/window/SidebarPresenter.h"

#include "WindowFixture.h"
#include "support/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

class Sidebar : public WindowFixture
{
protected:
    SidebarPresenter &makeSidebar()
    {
        // Kept so that tests can switch tabs and collapse the sidebar through the same window
        // presenter the sidebar was given.
        sheet = &makePresenter();
        sidebar = std::make_unique<SidebarPresenter>(SidebarPresenter::Collaborators{
            .window = *sheet,
            .model = *model,
            .tools = tools,
            .defaults = defaults,
            .isDark =
                [this] {
                    // Worked out afresh at each call, so a test may change the desktop's setting
                    // after the sidebar is made. An explicit light or dark choice wins over the
                    // desktop.
                    const Appearance chosen = model->appearance();
                    return chosen == Appearance::dark || (chosen == Appearance::system && desktopDark);
                },
            .reduceMotion = [this] { return reduceMotion; }});
        return *sidebar;
    }

    // The view runs both phases of the turn to their end.
    void finishTurn()
    {
        // Raised has to come first: it switches the appearance, and settled then ends the turn.
        sidebar->markRaised();
        sidebar->markSettled();
    }

    bool desktopDark = false;
    SheetViewPresenter *sheet = nullptr;
    std::unique_ptr<SidebarPresenter> sidebar;
};

TEST_F(Sidebar, EmptyModelCountsAppsAndUpdatesOnly)
{
    SidebarPresenter &bar = makeSidebar();
    EXPECT_EQ(bar.appsCount(), 0);
    EXPECT_EQ(bar.updatesCount(), 0);
    // Absent is not the same as zero: these three have no number to show, while Apps and Updates
    // show 0.
    EXPECT_EQ(bar.ignoredCount(), std::nullopt);
    EXPECT_EQ(bar.backupsCount(), std::nullopt);
    EXPECT_EQ(bar.toolsCount(), std::nullopt);
    // An absent count reaches the view as an invalid variant, not as a number.
    EXPECT_FALSE(bar.property("ignoredCount").isValid());
    EXPECT_EQ(bar.property("appsCount"), QVariant(qint64(0)));
}

// The Apps count follows the page's category filters as Settings writes them; ignored apps
// never count, whatever the filters say.
TEST_F(Sidebar, AppsCountFollowsTheCategoryFilters)
{
    SidebarPresenter &bar = makeSidebar();
    // Four records, of which "i" is ignored below: three apps remain, and two of them, "a" and
    // "b", have an update. "c" is given no newer version.
    model->setRecords({makeRecord(QStringLiteral("a"), QStringLiteral("2.0")),
                       makeRecord(QStringLiteral("b"), QStringLiteral("2.0")), makeRecord(QStringLiteral("c")),
                       makeRecord(QStringLiteral("i"), QStringLiteral("2.0"))});
    model->setIgnoredIDs({QStringLiteral("i")});
    EXPECT_EQ(bar.appsCount(), 3);
    EXPECT_EQ(bar.updatesCount(), 2);
    EXPECT_EQ(bar.ignoredCount(), 1);

    QSignalSpy counts(&bar, &SidebarPresenter::countsChanged);
    // Hides "a" and "b", which are behind, so only "c" is left. The signal may come more than
    // once, hence the lower bound.
    defaults.setBool(QStringLiteral("showInventoryBehind"), false);
    EXPECT_GE(counts.size(), 1) << "a filter switched off lowers the count at once";
    EXPECT_EQ(bar.appsCount(), 1);
    // "c" falls under one of these three filters, so switching them all off brings the count to 0.
    for (const char *key : {"showInventoryManual", "showInventoryUpToDate", "showInventorySelfUpdating"})
        defaults.setBool(QString::fromLatin1(key), false);
    EXPECT_EQ(bar.appsCount(), 0);
}

TEST_F(Sidebar, ToolsCountNeedsAnEnabledManager)
{
    SidebarPresenter &bar = makeSidebar();
    EXPECT_EQ(bar.toolsCount(), std::nullopt);
    tools.setEnabledIDs({ToolManagerID::npm});
    // An enabled manager without updates counts as 0; with no manager enabled there is no count at
    // all.
    EXPECT_EQ(bar.toolsCount(), 0);
    ToolUpdate row;
    row.manager = ToolManagerID::npm;
    row.name = QStringLiteral("eslint");
    tools.setUpdates({{ToolManagerID::npm, {row}}});
    EXPECT_EQ(bar.toolsCount(), 1);
}

TEST_F(Sidebar, BackupsBadgeBeatsTheCountUntilThePageIsSeen)
{
    SidebarPresenter &bar = makeSidebar();
    model->setWaitingReturnIDs({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(bar.backupsBadge(), QStringLiteral("New"));
    EXPECT_EQ(bar.backupsCount(), 2) << "the view shows the badge in its place";
    // Opening the page clears the badge but not the count, as both IDs are still waiting.
    sheet->setTab(SheetTab::Backups);
    EXPECT_EQ(bar.backupsBadge(), QString());
    EXPECT_EQ(bar.backupsCount(), 2);
}

// The entries the view draws: one per page in the sidebar's order, each with the count the
// presenter answers, changed in place as a count changes.
TEST_F(Sidebar, EntriesListEveryPageWithItsCountAndFollowTheCounts)
{
    SidebarPresenter &bar = makeSidebar();
    model->setWaitingReturnIDs({QStringLiteral("w")});
    // Reads the rows through the model's index and role, as a view would, and returns copies. The
    // list taken before the changes therefore stays as it was.
    const auto entries = [&] {
        QList<SidebarEntry> rows;
        for (int i = 0; i < bar.entries()->rowCount(); ++i)
            rows.append(bar.entries()->index(i, 0).data(RowListModelBase::RowRole).value<SidebarEntry>());
        return rows;
    };
    struct Expected {
        SheetTab tab;
        const char *title;
        const char *symbol;
        std::optional<int> count;
        const char *badge;
        bool ruled;
    };
    const std::vector<Expected> expected = {
        {SheetTab::Apps, "Apps", "square.grid.2x2.fill", 0, "", false},
        {SheetTab::Updates, "Updates", "square.and.arrow.down", 0, "", false},
        {SheetTab::Ignored, "Ignored", "circle.slash", std::nullopt, "", false},
        {SheetTab::Tools, "Tools", "terminal", std::nullopt, "", false},
        {SheetTab::History, "History", "clock.arrow.circlepath", std::nullopt, "", true},
        {SheetTab::Backups, "Backups", "externaldrive", 1, "New", false}};
    const QList<SidebarEntry> before = entries();
    // Stops on a wrong row count, since the loop below reads a row for each expected entry.
    ASSERT_EQ(before.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const SidebarEntry &entry = before.at(qsizetype(i));
        EXPECT_EQ(entry.page.tab, expected[i].tab);
        EXPECT_EQ(entry.page.title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(entry.page.symbol, QString::fromUtf8(expected[i].symbol));
        // An entry holds a number and a flag that says whether it counts. Joining them tells an
        // entry showing 0, such as Apps, from one with no count, such as History.
        EXPECT_EQ(entry.counted ? std::optional(entry.count) : std::nullopt, expected[i].count);
        EXPECT_EQ(entry.badge, QString::fromUtf8(expected[i].badge));
        EXPECT_EQ(entry.ruled, expected[i].ruled);
    }

    // The spies start after the first reading, so they see only the changes made below.
    QSignalSpy changed(bar.entries(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(bar.entries(), &QAbstractItemModel::modelReset);
    model->setRecords({makeRecord(QStringLiteral("a"), QStringLiteral("2.0"))});
    // Ignoring the only record takes the Ignored row, at index 2, from no count to a count of 1.
    model->setIgnoredIDs({QStringLiteral("a")});
    sheet->setTab(SheetTab::Backups);
    const QList<SidebarEntry> after = entries();
    EXPECT_EQ(after.at(2).count, 1);
    EXPECT_TRUE(after.at(2).counted);
    EXPECT_EQ(after.at(5).badge, QString()) << "the Backups page has been seen";
    EXPECT_GE(changed.size(), 1);
    // A reset would make a view throw away its rows and build them again.
    EXPECT_EQ(reset.size(), 0) << "the rows change in place";
}

TEST_F(Sidebar, FooterTitleFollowsTheToggle)
{
    SidebarPresenter &bar = makeSidebar();
    // Set outright, so the result does not depend on how the sidebar starts out.
    sheet->setSidebarCollapsed(false);
    EXPECT_EQ(bar.collapseTitle(), QStringLiteral("Hide sidebar"));
    bar.toggleCollapsed();
    EXPECT_TRUE(sheet->sidebarCollapsed());
    EXPECT_EQ(bar.collapseTitle(), QStringLiteral("Show sidebar"));
    bar.toggleCollapsed();
    EXPECT_FALSE(sheet->sidebarCollapsed());
}

// The appearance changes only once the mark is edge-on, and one turn runs at a time.
TEST_F(Sidebar, MarkTurnSwitchesTheAppearanceWhileEdgeOn)
{
    SidebarPresenter &bar = makeSidebar();
    model->setAppearance(Appearance::system);
    bar.turnMark();
    // The first phase lifts the mark to 90 degrees and leaves the appearance alone until the view
    // reports the mark raised.
    EXPECT_EQ(std::pair(bar.markTurn(), bar.markLifted()), std::pair(90.0, true));
    EXPECT_EQ(model->appearance(), Appearance::system);
    // A click during the first phase. If it counted, the appearance would not be plain dark after
    // the mark is raised.
    bar.turnMark();
    bar.markRaised();
    // The system setting with a light desktop looks light, so the turn goes to dark. The mark then
    // heads on to 360 degrees and comes down.
    EXPECT_EQ(model->appearance(), Appearance::dark);
    EXPECT_EQ(std::pair(bar.markTurn(), bar.markLifted()), std::pair(360.0, false));
    bar.turnMark();
    bar.markSettled();
    // 360 and 0 degrees look the same, so going back to 0 is not seen and the next turn can start
    // from there.
    EXPECT_EQ(bar.markTurn(), 0);
    EXPECT_EQ(model->appearance(), Appearance::dark) << "clicks mid-turn do nothing";

    bar.turnMark();
    finishTurn();
    EXPECT_EQ(model->appearance(), Appearance::light);
    // A stray completion with no turn running changes nothing.
    finishTurn();
    EXPECT_EQ(model->appearance(), Appearance::light);
    EXPECT_EQ(bar.markTurn(), 0);
}

TEST_F(Sidebar, ReduceMotionFlipsOnEveryClick)
{
    SidebarPresenter &bar = makeSidebar();
    // Set after the sidebar was made; it still counts because the presenter asks through a
    // callback.
    reduceMotion = true;
    desktopDark = true;
    model->setAppearance(Appearance::system);
    QSignalSpy mark(&bar, &SidebarPresenter::markChanged);
    // The system setting with a dark desktop looks dark, so the first click gives light, and the
    // next two give dark and light. No phase is reported in between, so each click must switch at
    // once.
    for (const Appearance expected : {Appearance::light, Appearance::dark, Appearance::light}) {
        bar.turnMark();
        EXPECT_EQ(model->appearance(), expected);
    }
    EXPECT_EQ(mark.size(), 0) << "the mark does not turn";
}

} // namespace
} // namespace quillmoss::test
