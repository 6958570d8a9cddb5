#include "WindowFixture.h"
#include "support/Eventually.h"

#include <QSignalSpy>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;

// The window's keyboard actions over a real model and update queue, as the menu asks for them.
class Perform : public WindowFixture
{
protected:
    void SetUp() override
    {
        // No desktop to look at: every app would count as open and be asked about first.
        model->setAskBeforeQuitting(false);
        presenter = &makePresenter();
    }

    void list(const QList<AppRecord> &records) { listRecords(*model, records); }

    QStringList jobIDs() const { return jobIDsOf(*model); }

    static AppRecord setappRecord(const QString &id)
    {
        AppRecord record = makeRecord(id, QStringLiteral("2.0"));
        record.app.updatedBy = QStringLiteral("Setapp");
        return record;
    }

    static IdSet ids(const QStringList &list) { return IdSet(list.cbegin(), list.cend()); }

    // Performs `action` and answers the toast it showed, or none.
    std::optional<QString> perform(ShortcutAction action)
    {
        const qint64 before = shortcuts.toastID();
        presenter->perform(action);
        if (shortcuts.toastID() == before)
            return std::nullopt;
        return shortcuts.toastMessage();
    }

    SheetViewPresenter *presenter = nullptr;
};

const QString a = QStringLiteral("com.example.a");
const QString b = QStringLiteral("com.example.b");
const QString c = QStringLiteral("com.example.c");
const QString current = QStringLiteral("com.example.current");
const QString setapp = QStringLiteral("com.example.setapp");

TEST_F(Perform, UpdateSelectedCountsTheRecordsPassedOnInRecordOrder)
{
    list({makeRecord(c, QStringLiteral("2.0")), makeRecord(current), setappRecord(setapp),
          makeRecord(a, QStringLiteral("2.0")), makeRecord(b, QStringLiteral("2.0"))});
    presenter->setTab(SheetTab::History);
    presenter->setSelection(ids({a, b, c, current, setapp}));
    EXPECT_EQ(perform(ShortcutAction::updateSelected), QStringLiteral("Updating 3 selected apps…"));
    EXPECT_EQ(jobIDs(), (QStringList{c, a, b}));
    EXPECT_EQ(presenter->selection(), ids({a, b, c, current, setapp})) << "the pick stays";
    EXPECT_EQ(presenter->tab(), SheetTab::History);
}

// Nothing picked that this program updates, or nothing picked at all: every pending update goes.
TEST_F(Perform, UpdateSelectedWithNothingUpdatablePickedUpdatesAll)
{
    for (const QStringList &picked : {QStringList{setapp, current}, QStringList{}}) {
        list({makeRecord(a, QStringLiteral("2.0")), makeRecord(current), setappRecord(setapp)});
        model->setJobs({});
        presenter->setSelection(ids(picked));
        EXPECT_EQ(perform(ShortcutAction::updateSelected), QStringLiteral("Updating available apps…"));
        EXPECT_EQ(jobIDs(), QStringList{a}) << picked.join(u',').toStdString();
    }
}

TEST_F(Perform, SelectAllUpdatesPicksWhatThisProgramInstallsRunningOrNot)
{
    AppRecord manual = makeRecord(QStringLiteral("com.example.manual"), QStringLiteral("2.0"));
    manual.update->manualReason = ManualReason::newMajorApp;
    AppRecord takeOver = makeRecord(QStringLiteral("com.example.takeover"), QStringLiteral("2.0"));
    takeOver.update->takesOverCopy = true;
    const QString d = QStringLiteral("com.example.d");
    list({makeRecord(a, QStringLiteral("2.0")), manual, makeRecord(b, QStringLiteral("2.0")), setappRecord(setapp),
          makeRecord(c, QStringLiteral("2.0")), takeOver, makeRecord(d, QStringLiteral("2.0"))});
    model->setJobs({job(b, LoaderCellState::downloading)});
    presenter->setTab(SheetTab::Apps);
    EXPECT_EQ(perform(ShortcutAction::selectAllUpdates), QStringLiteral("4 updates selected"));
    EXPECT_EQ(presenter->selection(), ids({a, b, c, d}));
    EXPECT_EQ(presenter->tab(), SheetTab::Apps);

    list({manual, takeOver, makeRecord(current)});
    EXPECT_EQ(perform(ShortcutAction::selectAllUpdates), QStringLiteral("No installable updates"));
    EXPECT_TRUE(presenter->selection().isEmpty());
}

TEST_F(Perform, ToggleAppearanceGoesDarkFromSystemThenLight)
{
    model->setAppearance(Appearance::system);
    EXPECT_EQ(perform(ShortcutAction::toggleAppearance), QStringLiteral("Dark mode enabled"));
    EXPECT_EQ(model->appearance(), Appearance::dark);
    EXPECT_EQ(perform(ShortcutAction::toggleAppearance), QStringLiteral("Light mode enabled"));
    EXPECT_EQ(model->appearance(), Appearance::light);
}

TEST_F(Perform, OpenSelectedDetailsTakesTheFirstRecordOfThePageSelection)
{
    list({makeRecord(a), makeRecord(b), makeRecord(c)});
    presenter->setTab(SheetTab::Apps);
    presenter->setIgnoreSelection(ids({c, b}));
    EXPECT_EQ(perform(ShortcutAction::openSelectedDetails), std::nullopt);
    ASSERT_TRUE(presenter->detail());
    EXPECT_EQ(presenter->detail()->id(), b) << "record order, not pick order";
    presenter->closeDetail();

    // The Ignored page reads the update selection, which is empty.
    presenter->setTab(SheetTab::Ignored);
    presenter->setIgnoreSelection(ids({a}));
    EXPECT_EQ(perform(ShortcutAction::openSelectedDetails), QStringLiteral("Select an app first"));
    EXPECT_FALSE(presenter->detail());

    presenter->setSelection(ids({c, QStringLiteral("com.example.gone")}));
    perform(ShortcutAction::openSelectedDetails);
    ASSERT_TRUE(presenter->detail());
    EXPECT_EQ(presenter->detail()->id(), c);
}

TEST_F(Perform, ToggleSelectedIgnoredRestoresIgnoresOrAsksForAPick)
{
    list({makeRecord(a, QStringLiteral("2.0")), makeRecord(b, QStringLiteral("2.0")), makeRecord(c)});
    model->setIgnoredIDs(ids({a, b, c}));
    presenter->setTab(SheetTab::Ignored);
    presenter->setIgnoreSelection(ids({a, b, c}));
    EXPECT_EQ(perform(ShortcutAction::toggleSelectedIgnored), QStringLiteral("Apps restored"));
    EXPECT_TRUE(model->ignoredIDs().isEmpty());
    EXPECT_TRUE(presenter->ignoreSelection().isEmpty());

    // A mixed pick: one restored, one ignored, and only the model's notice about the ignore.
    model->setIgnoredIDs(ids({a}));
    presenter->setTab(SheetTab::Apps);
    presenter->setIgnoreSelection(ids({a, b}));
    EXPECT_EQ(perform(ShortcutAction::toggleSelectedIgnored), std::nullopt);
    EXPECT_EQ(model->ignoredIDs(), ids({b}));
    EXPECT_TRUE(presenter->ignoreSelection().isEmpty());
    EXPECT_TRUE(model->completionNotice());

    // The Updates page's pick is not this action's.
    presenter->setTab(SheetTab::Updates);
    presenter->setSelection(ids({c}));
    EXPECT_EQ(perform(ShortcutAction::toggleSelectedIgnored), QStringLiteral("Select an app first"));
    EXPECT_EQ(model->ignoredIDs(), ids({b}));
}

TEST_F(Perform, PageSwitchesAndClearingTheSelections)
{
    const std::pair<ShortcutAction, SheetTab> pages[] = {
        {ShortcutAction::showApps, SheetTab::Apps},       {ShortcutAction::showUpdates, SheetTab::Updates},
        {ShortcutAction::showIgnored, SheetTab::Ignored}, {ShortcutAction::showTools, SheetTab::Tools},
        {ShortcutAction::showHistory, SheetTab::History}, {ShortcutAction::showBackups, SheetTab::Backups},
    };
    for (const auto &[action, page] : pages) {
        EXPECT_EQ(perform(action), std::nullopt);
        EXPECT_EQ(presenter->tab(), page);
    }
    QSignalSpy switched(presenter, &SheetViewPresenter::tabChanged);
    EXPECT_EQ(perform(ShortcutAction::showBackups), std::nullopt);
    EXPECT_EQ(switched.size(), 0);

    presenter->setTab(SheetTab::Apps);
    presenter->setSelection(ids({a}));
    presenter->setIgnoreSelection(ids({b}));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(perform(ShortcutAction::clearSelection), QStringLiteral("Selection cleared")) << "also when empty";
        EXPECT_TRUE(presenter->selection().isEmpty());
        EXPECT_TRUE(presenter->ignoreSelection().isEmpty());
    }
}

TEST_F(Perform, ScansAskedFromTheKeyboard)
{
    model->setLastScan(clock.now());
    EXPECT_EQ(perform(ShortcutAction::refreshInventory), QStringLiteral("Refreshing inventory…"));
    EXPECT_TRUE(eventually([&] { return checks.size() == 1; }));
    EXPECT_FALSE(checks[0].freshCatalog) << "the catalogues it has";

    EXPECT_EQ(perform(ShortcutAction::checkUpdates), QStringLiteral("Checking for updates…"));
    EXPECT_TRUE(eventually([&] { return checks.size() == 2; }));
    EXPECT_TRUE(checks[1].freshCatalog);
}

// A list built by the switch to Apps takes the flag; one already listening hears the notice,
// which goes out only after the action returned.
TEST_F(Perform, FocusSearchSwitchesToAppsAndAsksForTheSearchField)
{
    int heard = 0;
    QObject listener;
    hub.observe(QStringLiteral("focusInventorySearch"), &listener, [&] { ++heard; });
    presenter->setTab(SheetTab::Updates);
    EXPECT_EQ(perform(ShortcutAction::focusSearch), std::nullopt);
    EXPECT_EQ(presenter->tab(), SheetTab::Apps);
    EXPECT_TRUE(presenter->searchFocusPending());
    EXPECT_EQ(heard, 0);
    drainEvents();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(presenter->takeSearchFocus());
    EXPECT_FALSE(presenter->takeSearchFocus()) << "taken once";
}

TEST_F(Perform, OpenSettingsAndNoActionAtAll)
{
    EXPECT_EQ(perform(ShortcutAction::openSettings), std::nullopt);
    EXPECT_EQ(settingsOpened, 1);
    const SheetTab before = presenter->tab();
    presenter->perform(std::nullopt);
    EXPECT_EQ(presenter->tab(), before);
    EXPECT_EQ(settingsOpened, 1);
}

} // namespace
} // namespace quillmoss::test
