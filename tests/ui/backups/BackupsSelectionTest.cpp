/*
 * Drives the totals, the selection mode and the bulk controls of the backups page over a real
 * model and store, first through the presenters and at the end through the drawn QML. Each test
 * lays down the same four groups, takes a page and then often changes the model directly, to see
 * the presenters follow without a new page. The page holds the selected set; the bar works out its
 * count, candidates and enabled state from that set, the search query and the model's running
 * work. Backup runs and deletions outlast the call that starts them, so their results are waited
 * for.
 */
#include "BackupsPageFixture.h"
#include "FoundationHarness.h"
#include "ui/backups/BackupsTotalsPresenter.h"
#include "ui/backups/SelectionBarPresenter.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

constexpr std::chrono::hours day{24};

// The page over the real model, store and rollback side, as the app wires it: the totals, the
// selection bar and its bulk controls read and act through them.
class BackupsSelectionTest : public BackupsPageFixture
{
protected:
    void TearDown() override
    {
        // A run started here ends before the store goes.
        EXPECT_TRUE(eventually([this] { return !model->backUpAllProgress() && model->dataBusyIDs().isEmpty(); }));
        // Events still queued may reach objects that the base class is about to take down, so they
        // are delivered first.
        drainEvents();
        // A builder step that failed shows up here. It is an EXPECT because an ASSERT would return
        // at once and skip the base class's TearDown.
        EXPECT_TRUE(builder.ok());
        BackupsPageFixture::TearDown();
    }

    // Notes, Maps and Mail installed with a kept version each, their data chosen; "Gone" removed
    // with its backups kept.
    void keepFourApps()
    {
        for (const char *name : {"notes", "maps", "mail", "gone"})
            builder.kept(QStringLiteral("com.example.") + QLatin1String(name), QStringLiteral("0.9"), day);
        // "Gone" is left out of the list below, so its name and app file name are written beside
        // its backups instead.
        builder.sidecar(QStringLiteral("com.example.gone"), {QStringLiteral("Gone"), QStringLiteral("Gone.app"),
                                                             Timestamp{1.0}, std::nullopt, std::nullopt});
        listAndChoose({app(QStringLiteral("Notes")), app(QStringLiteral("Maps")), app(QStringLiteral("Mail"))});
    }

    static QStringList ids(const QList<AppRecord> &records)
    {
        QStringList ids;
        for (const AppRecord &record : records)
            ids.append(record.id());
        return ids;
    }

    // The model keeps ids in sets, whose order the tests do not rely on, so both sides of a
    // comparison are sorted. The list comes by value and the caller's own stays as it was.
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    // Reads the settings and not the model, which lets a test tell a saved change from one held in
    // memory. A missing key reads as an empty list; an entry that is not a string becomes an empty
    // string, so it still counts and upsets the comparison.
    QStringList storedList(const char *key) const
    {
        QStringList list;
        for (const PropertyValue &value :
             defaults.arrayValue(QString::fromLatin1(key)).value_or(PropertyValue::Array()))
            list.append(value.asString().value_or(QString()));
        return sorted(list);
    }

    // Has to give the same ids as `keepFourApps` writes and as the records from `app` carry:
    // records, groups and backup folders are all compared through it.
    static QString id(const char *name) { return QStringLiteral("com.example.") + QLatin1String(name); }
};

TEST_F(BackupsSelectionTest, TheTotalsLineAndTheBackUpAllControlFollowTheModel)
{
    {
        // With nothing kept there are no totals to show. The block ends this page before the
        // backups are written, so the next one is built over the filled store.
        const auto page = shownPage();
        EXPECT_FALSE(page->totals().showsTotals());
        EXPECT_EQ(page->totals().totalsText(), "");
    }
    keepFourApps();
    const auto page = shownPage();
    BackupsTotalsPresenter &totals = page->totals();
    EXPECT_TRUE(totals.showsTotals());
    // The middle of the text depends on how large the kept versions are, so just its two ends are
    // compared. No data snapshot was made, hence "Zero KB".
    EXPECT_TRUE(totals.totalsText().startsWith("Versions ")) << totals.totalsText().toStdString();
    EXPECT_TRUE(totals.totalsText().endsWith(" · data Zero KB")) << totals.totalsText().toStdString();
    EXPECT_EQ(totals.backUpAllTip(), "Copies the data of every app whose data is backed up. Open apps are skipped.");

    model->setKeepPreviousVersion(false);
    EXPECT_FALSE(totals.showsBackUpAll());
    model->setKeepPreviousVersion(true);
    EXPECT_TRUE(totals.showsBackUpAll());

    // The pair is set by hand and starts no run: 1 is the number done and 3 the total. Clearing it
    // brings the control back and empties the text.
    model->setBackUpAllProgress(ProgressPair{1, 3});
    EXPECT_FALSE(totals.showsBackUpAll());
    EXPECT_EQ(totals.progressText(), "Backing up data: 1 of 3");
    model->setBackUpAllProgress(std::nullopt);
    EXPECT_TRUE(totals.showsBackUpAll());
    EXPECT_EQ(totals.progressText(), "");

    // The press names no app: every candidate is in the run, one that no group holds too.
    const AppRecord other = app(QStringLiteral("Other"));
    QList<AppRecord> records = model->records();
    records.append(other);
    listAndChoose(records);
    totals.backUpAll();
    ASSERT_TRUE(model->backUpAllProgress());
    // Notes, Maps and Mail plus Other make 4; Gone has no record and is not counted. The progress
    // is there as soon as the press returns, while the run itself goes on and is waited for in
    // TearDown.
    EXPECT_EQ(model->backUpAllProgress()->total, 4);
    EXPECT_FALSE(totals.showsBackUpAll());
}

TEST_F(BackupsSelectionTest, SelectionModeSelectsWhatIsVisibleAndDeletesWhatIsSelected)
{
    keepFourApps();
    const auto page = shownPage();
    SelectionBarPresenter &bar = page->selectionBar();

    // Entering closes the open group; leaving does not open it again.
    page->rowTapped(id("notes"));
    ASSERT_EQ(page->openIDText(), id("notes"));
    page->toggleSelecting();
    EXPECT_TRUE(page->selecting());
    EXPECT_EQ(page->openIDText(), "");
    page->toggleSelecting();
    EXPECT_FALSE(page->selecting());
    EXPECT_EQ(page->openIDText(), "");
    page->toggleSelecting();

    // Select-all under a query ticks only the matches; without the query the box is unticked.
    page->setQuery(QStringLiteral(" ma "));
    EXPECT_EQ(bar.selectAllHelp(), "Select all");
    bar.toggleSelectAll();
    // The spaces around the query are ignored, as is the case of letters: "ma" matches Maps and
    // Mail but neither Notes nor Gone.
    EXPECT_EQ(sorted(QStringList(page->selected().cbegin(), page->selected().cend())),
              sorted({id("maps"), id("mail")}));
    EXPECT_TRUE(bar.allSelected());
    EXPECT_EQ(bar.selectAllHelp(), "Deselect all");
    EXPECT_EQ(bar.countText(), "2 selected");
    page->setQuery(QString());
    // Four groups are visible again and two of them are selected, so the count stays 2 while the
    // box no longer stands for all.
    EXPECT_FALSE(bar.allSelected());
    EXPECT_EQ(bar.count(), 2);

    // A selected group the search hides: the bar counts 0 and shows no controls, while the
    // select button and the deletion count it.
    bar.toggleSelectAll();
    // From 2 of 4 the first press fills the selection to 4; this second one finds everything
    // ticked and empties it.
    bar.toggleSelectAll();
    EXPECT_TRUE(page->selected().isEmpty());
    page->toggleSelected(id("gone"));
    page->setQuery(QStringLiteral("notes"));
    EXPECT_EQ(bar.count(), 0);
    EXPECT_EQ(bar.countText(), "0 selected");
    EXPECT_FALSE(bar.showsMenu());
    EXPECT_EQ(page->selectedCount(), 1);
    EXPECT_EQ(page->deleteSelectedTitle(), "Delete the backups of 1 apps?");
    // Select-all replaces the set: the hidden group drops out.
    bar.toggleSelectAll();
    EXPECT_EQ(QStringList(page->selected().cbegin(), page->selected().cend()), QStringList{id("notes")});
    page->setQuery(QString());

    // A removed app has no record and is never a candidate.
    page->toggleSelected(id("gone"));
    EXPECT_EQ(ids(bar.selectedRecords()), QStringList{id("notes")});
    EXPECT_EQ(ids(bar.candidates()), QStringList{id("notes")});
    // Gone is put among the chosen ids on purpose: what keeps it from being a candidate is then
    // its missing record and not a missing choice. With Notes deselected, nothing is left to back
    // up.
    model->setDataBackupIDs({id("notes"), id("gone")});
    page->toggleSelected(id("notes"));
    EXPECT_TRUE(bar.candidates().isEmpty());
    page->toggleSelected(id("notes"));
    EXPECT_EQ(ids(bar.candidates()), QStringList{id("notes")});

    // Any back-up-all run makes the selection busy.
    EXPECT_FALSE(bar.busy());
    model->setBackUpAllProgress(ProgressPair{0, 5});
    EXPECT_TRUE(bar.busy());
    EXPECT_FALSE(bar.deleteEnabled());
    // The presenter itself refuses to open the question during a run, so the rule does not hang on
    // the button being disabled.
    page->askDeleteSelected();
    EXPECT_FALSE(page->deletingSelected());
    model->setBackUpAllProgress(std::nullopt);

    // "Cancel" changes nothing; "Delete" takes every selected group and keeps the mode on.
    page->askDeleteSelected();
    EXPECT_TRUE(page->deletingSelected());
    EXPECT_EQ(page->deleteSelectedTitle(), "Delete the backups of 2 apps?");
    page->closeDeleteSelected();
    EXPECT_EQ(page->selectedCount(), 2);
    // The query now hides Notes. Its folder must go all the same, because a deletion works on the
    // whole selected set and not on what the search leaves visible.
    page->setQuery(QStringLiteral("gone"));
    page->askDeleteSelected();
    page->confirmDeleteSelected();
    EXPECT_FALSE(page->deletingSelected());
    EXPECT_TRUE(page->selected().isEmpty());
    EXPECT_TRUE(page->selecting());
    // The selection is emptied at once, but the folders go later, so the test polls for them. Maps
    // was not selected and is looked at after that wait, when the deletion has had its chance to
    // touch it.
    EXPECT_TRUE(eventually([&] {
        return !QFileInfo::exists(store.backupsRoot() + u'/' + id("notes"))
               && !QFileInfo::exists(store.backupsRoot() + u'/' + id("gone"));
    }));
    EXPECT_TRUE(QFileInfo::exists(store.backupsRoot() + u'/' + id("maps")));
}

TEST_F(BackupsSelectionTest, TheBulkControlsActOnTheSelectedApps)
{
    // One state of the settings with a selection, what the bar should then offer, and the two id
    // lists after a press.
    struct Case {
        const char *label;
        QStringList selection;
        bool keepPrevious;
        // Decides which list counts. When false, `chosen` names the apps that are backed up; when
        // true, every app is backed up except those in `excluded`.
        bool all;
        IdSet chosen;
        IdSet excluded;
        // Empty: no data button.
        QString title;
        QStringList backUpNow;
        // After a press of the data button.
        QStringList chosenAfter;
        QStringList excludedAfter;
    };
    // In "one not backed up", Mail is the selected app missing from the chosen list, so the button
    // offers a backup and the press adds it: two ids become three, and Gone does not join them. In
    // "every app, none excluded", both selected apps are covered already, so the press stops them
    // by filling the excluded list and leaves the chosen one empty.
    const Case cases[] = {
        {"only removed apps", {id("gone")}, true, false, {id("notes")}, {}, "", {}, {id("notes")}, {}},
        {"earlier versions off", {id("notes"), id("maps")}, false, false, {id("notes")}, {}, "", {}, {id("notes")}, {}},
        {"one not backed up",
         {id("notes"), id("maps"), id("mail"), id("gone")},
         true,
         false,
         {id("notes"), id("maps")},
         {},
         "Back up their data",
         {id("notes"), id("maps")},
         {id("notes"), id("maps"), id("mail")},
         {}},
        {"every app, none excluded",
         {id("notes"), id("mail")},
         true,
         true,
         {},
         {},
         "Stop backing up data",
         {id("notes"), id("mail")},
         {},
         {id("notes"), id("mail")}},
        {"none chosen",
         {id("maps"), id("mail")},
         true,
         false,
         {},
         {},
         "Back up their data",
         {},
         {id("maps"), id("mail")},
         {}},
    };
    keepFourApps();
    const auto page = shownPage();
    SelectionBarPresenter &bar = page->selectionBar();
    // The mode must be on when the loop starts. The pair of toggles in each pass leaves it, which
    // drops the last case's selection, and enters it again; starting from off, the pair would end
    // outside the mode.
    page->toggleSelecting();
    for (const Case &c : cases) {
        // All four settings are written for each case, since the model is shared and the previous
        // press has changed one of the lists.
        model->setKeepPreviousVersion(c.keepPrevious);
        model->setDataBackupAll(c.all);
        model->setDataBackupIDs(c.chosen);
        model->setDataBackupExcludedIDs(c.excluded);
        // Back in with nothing selected.
        page->toggleSelecting();
        page->toggleSelecting();
        for (const QString &selected : c.selection)
            page->toggleSelected(selected);

        EXPECT_TRUE(bar.showsMenu()) << c.label;
        EXPECT_EQ(bar.showsDataButton(), !c.title.isEmpty()) << c.label;
        if (!c.title.isEmpty()) {
            EXPECT_EQ(bar.dataButtonTitle(), c.title) << c.label;
        }
        EXPECT_EQ(sorted(ids(bar.candidates())), sorted(c.backUpNow)) << c.label;
        EXPECT_EQ(bar.showsBackUpNow(), !c.backUpNow.isEmpty()) << c.label;
        EXPECT_TRUE(bar.deleteEnabled()) << c.label;

        // Pressed even where no button is shown: in the first two cases the press must leave both
        // lists as they were.
        bar.pressDataButton();
        EXPECT_EQ(sorted(QStringList(model->dataBackupIDs().cbegin(), model->dataBackupIDs().cend())),
                  sorted(c.chosenAfter))
            << c.label;
        EXPECT_EQ(sorted(QStringList(model->dataBackupExcludedIDs().cbegin(), model->dataBackupExcludedIDs().cend())),
                  sorted(c.excludedAfter))
            << c.label;
        // A press that does nothing has nothing to store. Otherwise the key to read is that of the
        // list the mode uses.
        if (!c.title.isEmpty()) {
            EXPECT_EQ(storedList(c.all ? "dataBackupExcluded" : "dataBackupApps"),
                      sorted(c.all ? c.excludedAfter : c.chosenAfter))
                << c.label;
        }
    }
}

TEST_F(BackupsSelectionTest, BusyStopsBackUpNowAndDeleteButNotTheDataButton)
{
    keepFourApps();
    const auto page = shownPage();
    SelectionBarPresenter &bar = page->selectionBar();
    page->toggleSelecting();
    page->toggleSelected(id("notes"));
    page->toggleSelected(id("maps"));
    page->toggleSelected(id("gone"));
    // Notes and Maps are both backed up, so the button would stop them; Gone has no record and
    // does not tip the balance.
    EXPECT_EQ(bar.dataButtonTip(), "Their data is no longer saved before updates. What’s kept stays.");

    // One busy app in the selection is enough to make the whole bar busy, though Notes is idle.
    model->setDataBusyIDs({id("maps")});
    EXPECT_TRUE(bar.busy());
    EXPECT_FALSE(bar.deleteEnabled());
    bar.backUpNow();
    EXPECT_FALSE(model->backUpAllProgress());
    bar.pressDataButton();
    EXPECT_FALSE(model->dataBackupIDs().contains(id("notes")));
    EXPECT_EQ(bar.dataButtonTitle(), "Back up their data");
    EXPECT_EQ(bar.dataButtonTip(), "Saves each app’s settings and data before it updates.");
    bar.pressDataButton();
    EXPECT_TRUE(model->dataBackupIDs().contains(id("notes")));
    // No work stands behind this hand-set id to clear it, and TearDown waits for the busy set to
    // be empty. It would also hold back the run below.
    model->setDataBusyIDs({});

    // "Back up now" runs over the selection's candidates only: Mail is chosen but not selected.
    model->setDataBackupIDs({id("notes"), id("maps"), id("mail")});
    bar.backUpNow();
    ASSERT_TRUE(model->backUpAllProgress());
    // Three groups are selected, but Gone has no record, which leaves Notes and Maps.
    EXPECT_EQ(model->backUpAllProgress()->total, 2);
    EXPECT_TRUE(bar.busy());
}

QQuickItem *findItem(QQuickItem &root, const QString &name)
{
    return findNamedItem(root, name);
}

TEST_F(BackupsSelectionTest, ThePageDrawsTheTotalsTheBarAndTheRowCheckboxes)
{
    keepFourApps();
    const auto page = shownPage();
    // Declared after the page, so the view and the engine are destroyed before the presenter they
    // point to.
    FoundationHarness harness;
    QQmlComponent component(&harness.engine);
    // The totals line is handed to the page as a Component, and its presenter is read through the
    // page's own.
    component.setData("import Quillmoss.Backups\nimport QtQuick\n"
                      "BackupsPage { id: page; width: 900\n"
                      "  totals: Component { BackupsTotals { presenter: page.presenter.totals } } }",
                      QUrl());
    const std::unique_ptr<QQuickItem> view =
        FoundationHarness::createItem(component, {{"presenter", QVariant::fromValue<QObject *>(page.get())}});
    ASSERT_TRUE(view);
    // Drawn once: each render moves the view to a new window, which the check marks' shapes
    // do not survive; what shows is read from the items after that.
    harness.render(*view);
    // Looks the item up afresh on each call, as changes of mode can make or drop items. Missing
    // and hidden both give null, so `EXPECT_FALSE` accepts either.
    const auto drawn = [&](const char *name) {
        QQuickItem *item = findItem(*view, QString::fromLatin1(name));
        return item && item->isVisible() ? item : nullptr;
    };
    ASSERT_TRUE(drawn("totalsLine"));
    EXPECT_TRUE(drawn("totalsLine")->property("text").toString().endsWith(" · data Zero KB"));
    EXPECT_TRUE(drawn("backUpAll"));
    EXPECT_TRUE(drawn("backupSearch"));
    EXPECT_FALSE(drawn("rowCheckbox"));

    // Emits the button's signal by name without a mouse event, so position and enabled state play
    // no part.
    QMetaObject::invokeMethod(drawn("selectButton"), "clicked");
    EXPECT_TRUE(page->selecting());
    // The tabs and the search fade out as the bar comes in, and take no input meanwhile.
    ASSERT_TRUE(findItem(*view, QStringLiteral("tabsAndSearch")));
    EXPECT_FALSE(findItem(*view, QStringLiteral("tabsAndSearch"))->isEnabled());
    EXPECT_FALSE(drawn("bulkControls"));
    ASSERT_TRUE(drawn("rowCheckbox"));
    EXPECT_FALSE(drawn("chevron"));
    QMetaObject::invokeMethod(drawn("rowCheckbox"), "clicked");
    EXPECT_EQ(page->selectedCount(), 1);
    QMetaObject::invokeMethod(drawn("selectAll"), "clicked");
    EXPECT_EQ(page->selectedCount(), 4);
    ASSERT_TRUE(drawn("selectedCount"));
    EXPECT_EQ(drawn("selectedCount")->property("text").toString(), "4 selected");
    // The controls fade in.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *controls = findItem(*view, QStringLiteral("bulkControls"));
        return controls && controls->opacity() == 1.0;
    }));
    ASSERT_TRUE(drawn("bulkControls"));
    // All four groups are selected and the three with a record are backed up, so the offer is to
    // stop.
    EXPECT_EQ(drawn("dataButton")->property("title").toString(), "Stop backing up data");
    ASSERT_TRUE(drawn("backUpNow"));

    // "Delete…" is white on the alert colour; a run disables it and "Back up now".
    QQuickItem *remove = drawn("deleteSelected");
    ASSERT_TRUE(remove);
    // The colour comes from the engine's own palette object, the one its QML uses, so a change of
    // the alert colour does not break the comparison.
    QObject *palette =
        harness.engine.singletonInstance<QObject *>(qmlTypeId("Quillmoss.Foundation", 1, 0, "AppPalette"));
    ASSERT_TRUE(palette);
    EXPECT_EQ(remove->property("fill").value<QColor>(), palette->property("alert").value<QColor>());
    EXPECT_EQ(remove->property("textColor").value<QColor>(), QColor(Qt::white));
    EXPECT_TRUE(remove->isEnabled());
    model->setBackUpAllProgress(ProgressPair{0, 2});
    EXPECT_FALSE(drawn("deleteSelected")->isEnabled());
    EXPECT_FALSE(drawn("backUpNow")->isEnabled());
    EXPECT_TRUE(drawn("dataButton")->isEnabled());
    ASSERT_TRUE(drawn("backUpAllProgress"));
    EXPECT_EQ(drawn("backUpAllProgress")->property("text").toString(), "Backing up data: 0 of 2");
    EXPECT_FALSE(drawn("backUpAll"));
    model->setBackUpAllProgress(std::nullopt);

    // This opens the question and no more; closing it leaves the backups in place.
    QMetaObject::invokeMethod(drawn("deleteSelected"), "clicked");
    EXPECT_TRUE(page->deletingSelected());
    page->closeDeleteSelected();
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
