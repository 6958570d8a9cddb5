/*
 * Covers the settings for updates, manually updated apps and package tools. The update tests
 * change the model or the settings state and read the presenter back, counting its signals to be
 * sure a window would hear of the change. The picker tests replace the rows of a candidate list
 * and check what remains under the current query. The source tests press buttons on a presenter
 * wired to a fake terminal and a private system root, then check which commands ran and which
 * tools ended up enabled.
 */
#include "FoundationHarness.h"
#include "catalogs/HomebrewInstallerHandoff.h"
#include "support/Eventually.h"
#include "support/FakeTools.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/TestFiles.h"
#include "tools/ToolCenter.h"
#include "tools/ToolShell.h"
#include "ui/foundation/RowListModel.h"
#include "ui/settings/ManualAppEntry.h"
#include "ui/settings/ManualAppMatches.h"
#include "ui/settings/ManualAppPickerPresenter.h"
#include "ui/settings/PickerTexts.h"
#include "ui/settings/SettingsState.h"
#include "ui/settings/SourceSettingsPresenter.h"
#include "ui/settings/UpdateSettingsPresenter.h"
#include "ui/tools/ToolEnableConfirmation.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quillmoss;

namespace {

// Works for any row type with an id that fits a string list. The order is kept, so comparing the
// result also checks the sorting.
template <typename Row>
QStringList idsOf(const QList<Row> &rows)
{
    QStringList ids;
    for (const Row &row : rows)
        ids.append(row.id);
    return ids;
}

// The ids of the apps a list model of ManualAppEntry rows shows, in its order.
QStringList idsIn(const QAbstractItemModel &rows)
{
    // The row role carries the entire entry. A value of another type would convert to a default
    // entry, which shows up here as an empty id rather than a crash.
    QStringList ids;
    for (int at = 0; at < rows.rowCount(); ++at)
        ids.append(rows.index(at, 0).data(RowListModelBase::RowRole).value<ManualAppEntry>().id);
    return ids;
}

// Takes the name shown to the user and the bundle's own name separately, because the search looks
// at both. The texts are read as UTF-8 for the sake of names such as Mémo.
ManualAppEntry candidate(const char *id, const char *shown, const char *bundleName)
{
    return {QString::fromUtf8(id), QString::fromUtf8(shown), QString::fromUtf8(bundleName), {}};
}

// The constant is 64 bits wide, since 8 * gib, or 8,589,934,592, would not fit in 32.
constexpr std::uint64_t gib = 1ull << 30;

class UpdateSettingsTest : public test::ModelFixture
{
protected:
    // Declared first so that it is in place before the model and the state are built. Each test's
    // presenter is a local and goes away before the model and state it was given.
    test::FoundationHarness harness;
    std::unique_ptr<QuillmossModel> model = makeModel();
    SettingsState state{defaults};
};

} // namespace

TEST_F(UpdateSettingsTest, FreshInstallationShowsTheDefaults)
{
    // The memory size is passed in, so the result does not depend on the machine running the test.
    const UpdateSettingsPresenter presenter({.model = *model, .state = &state, .physicalMemory = 8 * gib});
    EXPECT_TRUE(model->updateOnQuit());
    EXPECT_TRUE(model->carefulAutoInstalls());
    EXPECT_FALSE(model->quietHoursEnabled());
    // The region is named as well, because it decides between the 12-hour and the 24-hour clock.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The clock's own narrow space before the marker reads as a space.
    const auto hour = [&english](int value) { return hourText(value, english).replace(QChar(0x202F), u' '); };
    EXPECT_EQ(hour(model->quietStartHour()), QStringLiteral("11:00 PM"));
    EXPECT_EQ(hour(model->quietEndHour()), QStringLiteral("7:00 AM"));
    EXPECT_TRUE(model->notifySecurity());
    EXPECT_TRUE(model->notifyUpdates());
    EXPECT_FALSE(model->weeklySummary());
    EXPECT_EQ(presenter.scanInterval(), QStringLiteral("6 hours"));
    // Nothing has been checked yet, so the dash that lastCheckedTime gives for a missing time
    // appears in the sentence.
    EXPECT_EQ(presenter.lastCheckedText(), QStringLiteral("Last checked —"));
    EXPECT_TRUE(state.showInventoryBehind());
    EXPECT_TRUE(state.showInventoryManual());
    EXPECT_TRUE(state.showInventoryUpToDate());
    EXPECT_TRUE(state.showInventorySelfUpdating());
    EXPECT_EQ(state.concurrentUpdates(), QStringLiteral("automatic"));
    EXPECT_TRUE(model->keepPreviousVersion());
}

TEST_F(UpdateSettingsTest, LastCheckShowsOnlyTheTimeOfDay)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Built in local time, so 15:42 reads the same in whatever zone the test runs. The date must
    // not appear in the result.
    const QDateTime lastWeek(QDate(2026, 3, 2), QTime(15, 42), Qt::LocalTime);
    EXPECT_EQ(UpdateSettingsPresenter::lastCheckedTime(lastWeek, english), QStringLiteral("3:42 PM"));
    EXPECT_EQ(UpdateSettingsPresenter::lastCheckedTime(lastWeek, QLocale(QLocale::German)), QStringLiteral("15:42"));
    EXPECT_EQ(UpdateSettingsPresenter::lastCheckedTime(std::nullopt, english), QStringLiteral("—"));
}

TEST_F(UpdateSettingsTest, MemoryNoteWarnsWhenThatManyAtOnceCrowdTheMemory)
{
    const QString plain = QStringLiteral("This Mac has %1 GB of memory.");
    const QString warning =
        QStringLiteral("This Mac has %1 GB of memory, so this many at once may slow it down while updating.");
    // Two at once warn at 8 GB but not at 16; three warn at 16 but not at 32. One at a time and
    // the automatic choice do not warn, even at 8 GB, the smallest size here.
    struct Case {
        std::uint64_t memory;
        ConcurrentUpdates choice;
        bool warns;
    } const cases[] = {
        {8 * gib, ConcurrentUpdates::automatic, false},
        {8 * gib, ConcurrentUpdates::one, false},
        {8 * gib, ConcurrentUpdates::two, true},
        {8 * gib, ConcurrentUpdates::three, true},
        {16 * gib, ConcurrentUpdates::automatic, false},
        {16 * gib, ConcurrentUpdates::two, false},
        {16 * gib, ConcurrentUpdates::three, true},
        {32 * gib, ConcurrentUpdates::three, false},
        {32 * gib, ConcurrentUpdates::two, false},
        // Fractions of a gibibyte are dropped from the number, not from the test.
        {8 * gib + 1, ConcurrentUpdates::three, true},
    };
    for (const Case &c : cases) {
        const UpdateSettingsPresenter::MemoryNote note = UpdateSettingsPresenter::memoryNote(c.choice, c.memory);
        // The shift keeps whole gibibytes only: 8 * gib + 1 is shown as 8.
        const auto gigabytes = static_cast<qint64>(c.memory >> 30);
        EXPECT_EQ(note.warns, c.warns) << gigabytes << " " << rawValue(c.choice).toStdString();
        EXPECT_EQ(note.text, (c.warns ? warning : plain).arg(gigabytes)) << rawValue(c.choice).toStdString();
    }

    // The note follows the window's choice.
    const UpdateSettingsPresenter presenter({.model = *model, .state = &state, .physicalMemory = 16 * gib});
    // Tested with "at least one" below, because a repeated signal does no harm while a missing one
    // would leave the note outdated.
    int changes = 0;
    QObject::connect(&presenter, &UpdateSettingsPresenter::memoryNoteChanged, [&changes] { ++changes; });
    EXPECT_FALSE(presenter.memoryWarns());
    // Only the state is touched, so the presenter has to listen to it. With 16 GB, moving from the
    // automatic default to three crosses into the warning.
    state.setConcurrentUpdates(QStringLiteral("3"));
    EXPECT_TRUE(presenter.memoryWarns());
    EXPECT_GE(changes, 1);
}

TEST_F(UpdateSettingsTest, PickingMovesAnAppToTheManualListAndTheLastPickRemovesAddApp)
{
    model->setAutonomy(AutonomyLevel::everything);
    // Listed in the wrong order on purpose. The lower-case "alpha" would also sort after "Bravo"
    // in a plain character comparison, yet com.a is expected first.
    listRecords(*model,
                {makeRecord(QStringLiteral("com.b"), std::nullopt, UpdateSource::sparkle, QStringLiteral("Bravo")),
                 makeRecord(QStringLiteral("com.a"), std::nullopt, UpdateSource::github, QStringLiteral("alpha"))});
    UpdateSettingsPresenter presenter({.model = *model, .state = &state});
    int changes = 0;
    QObject::connect(&presenter, &UpdateSettingsPresenter::listsChanged, [&changes] { ++changes; });
    EXPECT_EQ(idsOf(presenter.candidates()), (QStringList{QStringLiteral("com.a"), QStringLiteral("com.b")}));
    EXPECT_TRUE(presenter.manualRows().isEmpty());
    EXPECT_TRUE(presenter.showsAddApp());

    // A pick moves the app: it leaves the candidates as it joins the manual rows, so an app is
    // never offered twice.
    presenter.pickManual(QStringLiteral("com.b"));
    EXPECT_EQ(idsOf(presenter.candidates()), QStringList{QStringLiteral("com.a")});
    EXPECT_EQ(idsOf(presenter.manualRows()), QStringList{QStringLiteral("com.b")});
    EXPECT_TRUE(presenter.showsAddApp());
    EXPECT_GE(changes, 1);

    // com.a was picked last but stands first, so the manual rows are sorted and not kept in order
    // of picking. With no candidate left, the add button goes.
    presenter.pickManual(QStringLiteral("com.a"));
    EXPECT_EQ(idsOf(presenter.manualRows()), (QStringList{QStringLiteral("com.a"), QStringLiteral("com.b")}));
    EXPECT_FALSE(presenter.showsAddApp());

    // Removing the app returns it to the candidates, which brings the button back.
    presenter.removeManual(QStringLiteral("com.a"));
    EXPECT_EQ(idsOf(presenter.candidates()), QStringList{QStringLiteral("com.a")});
    EXPECT_TRUE(presenter.showsAddApp());
}

TEST(ManualAppPicker, FindsByEitherNameInAnyCaseAndKeepsTheOrder)
{
    RowListModel<ManualAppEntry> candidates;
    // Neither the ids nor the names are in alphabetical order, so results in this order show that
    // filtering does not sort.
    candidates.setRows({candidate("com.z", "Zettel", "Zettel"), candidate("com.m", "Mémo", "Memo"),
                        candidate("com.k", "Rechner", "Calculator"), candidate("com.n", "Notes", "Notes")});
    ManualAppMatches matches;
    matches.setSourceModel(&candidates);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The query is trimmed and may match anywhere in either name: " ote " finds Notes, "rechner"
    // the shown name, "calc" the bundle name Calculator. A query of blanks or a tab filters
    // nothing. "e" finds Mémo only through its bundle name Memo.
    struct Case {
        const char *query;
        QStringList ids;
    } const cases[] = {
        {"", {"com.z", "com.m", "com.k", "com.n"}},
        {"   ", {"com.z", "com.m", "com.k", "com.n"}},
        {"\t", {"com.z", "com.m", "com.k", "com.n"}},
        {" ote ", {"com.n"}},
        {"TTE", {"com.z"}},
        {"rechner", {"com.k"}},
        {"calc", {"com.k"}},
        // The accent counts, the case does not; the bundle name finds it without one.
        {"MÉMO", {"com.m"}},
        {"memo", {"com.m"}},
        {"e", {"com.z", "com.m", "com.k", "com.n"}},
        {"xyz", {}},
    };
    for (const Case &c : cases) {
        matches.setQuery(QString::fromUtf8(c.query), english);
        EXPECT_EQ(idsIn(matches), c.ids) << c.query;
    }
    // A new candidate that matches joins the standing query's rows.
    matches.setQuery(QStringLiteral("calc"), english);
    // The query is not set again, so the filter has to apply itself to the new rows. Calcul
    // contains "calc" and joins.
    candidates.setRows({candidate("com.k", "Rechner", "Calculator"), candidate("com.c", "Calcul", "Calcul")});
    EXPECT_EQ(idsIn(matches), (QStringList{QStringLiteral("com.k"), QStringLiteral("com.c")}));
}

TEST(ManualAppPicker, ListIsOneRowPerMatchUpToThreeHundred)
{
    // A row is 34 high. An empty list still takes one row, eight rows make 272, and nine would
    // make 306 and are cut to 300, the limit for any longer list.
    struct Case {
        qsizetype rows;
        qreal height;
    } const cases[] = {{0, 34}, {1, 34}, {3, 102}, {8, 272}, {9, 300}, {40, 300}};
    for (const Case &c : cases)
        EXPECT_EQ(ManualAppPickerPresenter::listHeightFor(c.rows), c.height) << c.rows;

    RowListModel<ManualAppEntry> candidates;
    candidates.setRows({candidate("com.a", "Alpha", "Alpha"), candidate("com.b", "Beta", "Beta")});
    ManualAppPickerPresenter picker;
    QSignalSpy rowsChanged(&picker, &ManualAppPickerPresenter::rowsChanged);
    picker.setCandidates(&candidates);
    EXPECT_EQ(idsIn(*picker.rowModel()), (QStringList{QStringLiteral("com.a"), QStringLiteral("com.b")}));
    EXPECT_EQ(picker.listHeight(), 68);
    // No candidate contains this text, so the list shrinks to the single row kept for the message.
    picker.setQuery(QStringLiteral("nothing"));
    EXPECT_TRUE(picker.showsNoMatches());
    EXPECT_EQ(picker.listHeight(), 34);
    // A pick while the query stands: the list follows the candidates, and says so.
    picker.setQuery(QStringLiteral("a"));
    // Drops the signals from setting the candidates and the queries, so the count below belongs to
    // the change of candidates alone. Both names contain "a", so the list shrinks from two rows to
    // one.
    rowsChanged.clear();
    candidates.setRows({candidate("com.b", "Beta", "Beta")});
    EXPECT_EQ(idsIn(*picker.rowModel()), QStringList{QStringLiteral("com.b")});
    EXPECT_EQ(picker.listHeight(), 34);
    EXPECT_GE(rowsChanged.count(), 1);
}

namespace {

// Both the tool lookup and the presenter see a private system root, so a Homebrew on the machine
// running the tests plays no part. Declaration order matters: the shell comes before the tool
// center built on it, and the fake tools before the terminal path they hand out.
class SourceSettingsTest : public test::ModelFixture
{
protected:
    std::unique_ptr<SourceSettingsPresenter> makePresenter()
    {
        return std::make_unique<SourceSettingsPresenter>(
            SourceSettingsPresenter::Services{.model = *model,
                                              .tools = tools,
                                              .paths = SystemPaths(test::systemRoot()),
                                              .terminal = TerminalLauncher(terminalPath)});
    }
    // An empty file is enough, as long as its owner may execute it. The calling test relies on
    // brew counting as missing until this has run.
    static void placeBrew()
    {
        const QString path = test::systemRoot() + QStringLiteral("/opt/homebrew/bin/brew");
        ASSERT_TRUE(test::writeFile(path, {}));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    ToolShell toolShell{SystemPaths(test::systemRoot())};
    ToolCenter tools{toolShell, defaults, clock, *history, SystemPaths(test::systemRoot())};
    test::FakeTools fakeTools;
    QString terminalPath = fakeTools.add(QStringLiteral("terminal"));
};

} // namespace

TEST_F(SourceSettingsTest, InstallHomebrewStartsTheInstallerOnlyWhenWantedAndMissing)
{
    const auto presenter = makePresenter();
    EXPECT_FALSE(presenter->homebrewInstalled());

    // One argument list for each run of the fake terminal.
    const auto launches = [this] { return fakeTools.calls(QStringLiteral("terminal")); };
    // A terminal is started, or not, before the press returns, and records its call once it
    // runs: the test waits until every one started has recorded.
    const test::LogCapture log;
    // Counts starts by the wording of the log message, so changing that text in the product means
    // changing it here. The capture has to exist before the first press.
    const auto started = [&log] {
        return int(std::ranges::count_if(log.lines(), [](const test::LogLine &line) {
            return line.text.contains(QStringLiteral("Started Homebrew's official installer"));
        }));
    };
    // The first half matters: before anything is logged, zero recorded calls would already equal
    // zero starts and the wait would end at once.
    const auto allRecorded = [&] { return !launches().isEmpty() && launches().size() >= started(); };
    // The first press comes while the Homebrew check is off and must do nothing; only the second
    // may start the installer.
    model->setCheckHomebrew(false);
    presenter->installHomebrew();
    model->setCheckHomebrew(true);
    presenter->installHomebrew();
    const QStringList launch = {QStringLiteral("-e"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                LocalBrewScanner::homebrewInstallCommand()};
    ASSERT_TRUE(test::eventually(allRecorded));
    // A start from the first press would have been logged and waited for too, so a single entry
    // proves that it launched nothing.
    EXPECT_EQ(launches(), QList<QStringList>{launch});

    // Asked anew on every read: brew installed meanwhile turns the row into a switch.
    placeBrew();
    EXPECT_TRUE(presenter->homebrewInstalled());
    presenter->installHomebrew();
    // A third press that wrongly started a terminal would raise the logged count to two, and this
    // would wait for its call before the size is checked.
    ASSERT_TRUE(test::eventually(allRecorded));
    EXPECT_EQ(launches().size(), 1);
}

TEST_F(SourceSettingsTest, ToolSwitchAsksBeforeTurningOnAndTurnsOffAtOnce)
{
    const auto presenter = makePresenter();
    EXPECT_EQ(idsOf(presenter->toolRows()), (QStringList{QStringLiteral("homebrew"), QStringLiteral("npm"),
                                                         QStringLiteral("pnpm"), QStringLiteral("uv")}));

    // Turning a tool on only opens the question; the list of enabled tools stays empty until
    // confirm().
    presenter->setToolOn(QStringLiteral("npm"), true);
    EXPECT_TRUE(presenter->confirmation().presented());
    EXPECT_EQ(presenter->confirmation().confirmTitle(), QStringLiteral("Turn on npm"));
    EXPECT_TRUE(presenter->enabledTools().isEmpty());

    presenter->confirmation().dismiss();
    EXPECT_TRUE(presenter->enabledTools().isEmpty());

    // A dismissed question leaves nothing behind, so the same switch asks again.
    presenter->setToolOn(QStringLiteral("npm"), true);
    presenter->confirmation().confirm();
    EXPECT_FALSE(presenter->confirmation().presented());
    EXPECT_EQ(presenter->enabledTools(), QStringList{QStringLiteral("npm")});

    // Turning off needs no confirmation and has taken effect when the call returns.
    presenter->setToolOn(QStringLiteral("npm"), false);
    EXPECT_TRUE(presenter->enabledTools().isEmpty());
    // Asks the tool center itself, so the presenter cannot merely look switched off.
    EXPECT_FALSE(tools.enabledIDs().contains(ToolManagerID::npm));
}
