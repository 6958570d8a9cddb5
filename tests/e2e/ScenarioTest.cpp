/*
 * Drives the running program through its accessibility tree, from first start through updating to
 * rollback and undo, and checks the outcome on disk as well as on screen. The three steps share
 * the fixture's program, tree and page shown, and each starts from what the one before left, so
 * their order matters. The first leaves the updates listed, the second installs Notekeeper 2.1 and
 * ends on the History page, and the third rolls back from there. notekeeperDataOf10 carries the
 * data of 1.0 from the second step to the third.
 */
#include "Scenario.h"

#include <QJsonArray>
#include <QMap>

#include <algorithm>

namespace quillmoss::e2e {
namespace {

// An update the sample's feed server offers, one of each kind of source, as its row shows it.
struct PendingRow {
    const char *name;
    const char *installed;
    const char *offered;
    // Goes only into the trace of a failed check; it is not looked for on screen.
    const char *source;
};

// The first step expects a heading that counts these seven rows, and an update button that counts
// six, leaving out the one downloaded by hand. A row added here changes those numbers too.
constexpr PendingRow pendingRows[] = {
    {"Notekeeper", "1.0", "2.1", "an appcast"},     {"Mapmaker", "3.1", "3.3", "an appcast, downloaded by hand"},
    {"Storewriter", "7.1", "7.2", "the App Store"}, {"Slate", "0.8.2", "0.9.0", "an Electron feed"},
    {"Tauripad", "2.0.1", "2.1.0", "a Tauri feed"}, {"Chatter", "1.42.0", "1.43.0", "GitHub releases"},
    {"Sketchpad", "5.0", "5.2", "Homebrew"},
};

// The accessible objects of one app's row: everything after the previous row's details button
// up to and including this row's ("View details for <name>"), as the list reads them out.
std::vector<AccessibleItem> rowOf(const std::vector<AccessibleItem> &items, const std::string &name)
{
    // The details button closes a row, so items are gathered until one is met. With "1.0",
    // Notekeeper's button, "3.1", Mapmaker's button, asking for Mapmaker drops the first two and
    // returns the last two. The first row listed also takes in whatever precedes it in the tree.
    const std::string closing = "View details for " + name;
    std::vector<AccessibleItem> row;
    for (const AccessibleItem &item : items) {
        const bool closesAnother = item.name.rfind("View details for ", 0) == 0 && item.name != closing;
        if (closesAnother) {
            row.clear();
            continue;
        }
        row.push_back(item);
        if (item.name == closing)
            return row;
    }
    // No closing button was met, so the app has no row. Callers read an empty result as "not
    // listed", and what was gathered must not be returned.
    return {};
}

// The whole text has to match, so "1.0" is not found in a label reading "1.0.1".
bool showsLabel(const std::vector<AccessibleItem> &row, const std::string &text)
{
    return std::any_of(row.begin(), row.end(),
                       [&](const AccessibleItem &item) { return item.showing && item.name == text; });
}

TEST_F(Scenario, FirstStartOnboardsAndTheLaunchScanListsEveryKindOfSource)
{
    ASSERT_TRUE(portal->isServing()) << "the run's desktop portal could not take its name on the session bus";
    ASSERT_TRUE(program->start()) << program->logTail().toStdString();

    // A home that never ran the program opens on the first-run page, whatever the scan finds.
    const std::optional<AccessibleItem> proceed = waitFor("Continue", "push button", 60000);
    ASSERT_TRUE(proceed) << "no first-run page with its Continue button";
    for (const char *permission : {"Open App Management", "Open Notification Settings"})
        EXPECT_TRUE(tree->find(permission, "push button")) << permission;
    EXPECT_FALSE(tree->find("Updates", "push button")) << "the main window's pages show behind the first-run page";
    // Has to be read before the click below, which is what completes onboarding.
    EXPECT_EQ(settingsOnDisk().indexOf("hasCompletedOnboarding"), -1) << "onboarding counted as done before Continue";
    keepBothLooks("onboarding");

    x->click(proceed->extents);
    ASSERT_TRUE(waitFor("7 apps can update.", "heading", 90000)) << "the launch scan's result did not show";
    EXPECT_FALSE(tree->find("Continue", "push button"));
    EXPECT_TRUE(tree->find("Update 6", "push button")) << "the six updates that need no download by hand";

    // One snapshot serves every row, so all of them are checked against the same state of the
    // list.
    const std::vector<AccessibleItem> items = tree->items();
    for (const PendingRow &pending : pendingRows) {
        SCOPED_TRACE(std::string(pending.name) + " through " + pending.source);
        const std::vector<AccessibleItem> row = rowOf(items, pending.name);
        // Ends the whole step, not just this turn of the loop, so the rows after a missing one go
        // unchecked.
        ASSERT_FALSE(row.empty()) << "no row";
        EXPECT_TRUE(showsLabel(row, pending.installed)) << "installed version " << pending.installed;
        EXPECT_TRUE(showsLabel(row, pending.offered)) << "offered version " << pending.offered;
    }
    // The app downloaded by hand is one row to a screen reader, read as the row shows it: its
    // name, its versions, then what its action cell offers.
    const std::vector<AccessibleItem> mapmaker = tree->findAll([](const AccessibleItem &item) {
        return item.role == "table row" && item.name.rfind("Mapmaker, 3.1 → 3.3, ", 0) == 0;
    });
    // The prefix leaves the text of the action cell open, and exactly one match shows that the row
    // is not split or repeated.
    EXPECT_EQ(mapmaker.size(), 1u) << tree->dump();

    const QRegularExpression onboarded("<key>hasCompletedOnboarding</key>\\s*<true/>");
    const QString settings = settingsOnDiskHolding([&](const QString &held) { return held.contains(onboarded); });
    // The wait hands back the last settings read even when its time ran out, so the match has to
    // be checked again here.
    EXPECT_NE(settings.indexOf(onboarded), -1) << settings.toStdString();
    keepBothLooks("updates");
}

const QString notekeeperID = QStringLiteral("com.example.notekeeper");

// An app's data without its caches, which data backups leave out and a restore does not bring.
QMap<QString, QByteArray> dataWithoutCaches(const QString &bundleID)
{
    QMap<QString, QByteArray> files = filesIn(appDataFolder(bundleID));
    // Keys are paths inside the app's folder, so this drops only a "Caches" folder at its top; one
    // deeper down stays.
    files.removeIf(
        [](const std::pair<const QString &, QByteArray &> &file) { return file.first.startsWith("Caches/"); });
    return files;
}

// Notekeeper's data as 1.0 left it, which the update keeps with the replaced version.
QMap<QString, QByteArray> notekeeperDataOf10;

// Turns on the data backup before updating, because the copy is made while the old version is
// replaced and the rollback step needs it. What was installed is then checked in the bundle, the
// rollback folder and the history file.
TEST_F(Scenario, UpdateAllInstallsTheAppcastReleaseRecordsItVerifiedAndCountsIt)
{
    // Notekeeper's data is to go back with a rollback later: its data is copied before updates.
    notekeeperDataOf10 = dataWithoutCaches(notekeeperID);
    // Empty data would let the comparison after the rollback pass with nothing restored.
    ASSERT_FALSE(notekeeperDataOf10.isEmpty()) << "run.sh gave Notekeeper no data";
    ASSERT_TRUE(openDetailsOf("Notekeeper")) << "no detail sheet for Notekeeper";
    const std::optional<AccessibleItem> dataSwitch = waitFor("Back up its data before updates", "push button", 10000);
    ASSERT_TRUE(dataSwitch) << "the detail sheet offers no data backup for an app with data";
    EXPECT_FALSE(dataSwitch->checked);
    keepBothLooks("detail-sheet");
    x->click(dataSwitch->extents);
    // dataSwitch holds the state found before the click, so the switch is looked up afresh on each
    // try.
    EXPECT_TRUE(within(10000, [] {
        const std::optional<AccessibleItem> turned = tree->find("Back up its data before updates", "push button");
        return turned && turned->checked;
    })) << "the switch did not turn on";
    EXPECT_TRUE(within(10000, [] {
        return settingsOnDisk().contains(
            QRegularExpression("<key>dataBackupApps</key>\\s*<array>\\s*<string>com.example.notekeeper</string>"));
    })) << "the choice was not saved";
    // Waits until the sheet is gone, since the update button below is looked up once, without
    // waiting.
    ASSERT_TRUE(closeDetails());

    const std::optional<AccessibleItem> updateAll = tree->find("Update 6", "push button");
    ASSERT_TRUE(updateAll);
    x->click(updateAll->extents);

    // Only the appcast app's release is served; the others fail to download and stay listed.
    ASSERT_TRUE(waitFor("Finished updating 1 app.", "label", 120000)) << "no notice counting the one update";
    // Seven were listed and one was installed, which leaves six.
    EXPECT_TRUE(tree->find("6 apps can update.", "heading"));
    EXPECT_TRUE(rowOf(tree->items(), "Notekeeper").empty()) << "the updated app is still listed";

    EXPECT_EQ(notekeeperVersion(), "2.1");
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME")
                              + "/Quillmoss/Rollback.noindex/com.example.notekeeper/1.0.data/manifest.json"))
        << "its data was not kept with the replaced version";
    // Its settings too, exported through the sample Mac's preferences tool.
    QFile keptSettings(qEnvironmentVariable("XDG_DATA_HOME")
                       + "/Quillmoss/Rollback.noindex/com.example.notekeeper/1.0.settings/preferences.plist");
    EXPECT_TRUE(keptSettings.open(QIODevice::ReadOnly) && keptSettings.readAll().contains("<key>NotesSortOrder</key>"))
        << "its settings were not kept with the replaced version";
    const QJsonObject seal = sealOf(notekeeperBundle());
    // sealOf gives an empty object when the inspector does not answer in time. The default of -1
    // keeps that from reading as 0, a valid seal.
    EXPECT_EQ(seal.value("status").toInt(-1), 0) << "the installed copy's seal does not hold";
    EXPECT_EQ(seal.value("identifier").toString(), "com.example.notekeeper");
    EXPECT_EQ(seal.value("team").toString(), "SMPL123456");
    keepBothLooks("updates-after-update");

    QFile historyFile(qEnvironmentVariable("XDG_DATA_HOME") + "/Quillmoss/history.json");
    ASSERT_TRUE(historyFile.open(QIODevice::ReadOnly)) << "no history on disk";
    const QByteArray history = historyFile.readAll();
    const QJsonArray entries = QJsonDocument::fromJson(history).array();
    const auto recorded = std::find_if(entries.begin(), entries.end(), [](const QJsonValue &entry) {
        // The outcome is an object whose key tells its kind, so the presence of "updated" picks
        // out update entries.
        return entry["itemID"].toString() == "com.example.notekeeper"
               && entry["outcome"].toObject().contains("updated");
    });
    // Must stop the step here, as the next line dereferences the iterator.
    ASSERT_NE(recorded, entries.end()) << history.toStdString();
    const QJsonObject updated = recorded->toObject();
    EXPECT_EQ(updated["from"].toString(), "1.0");
    EXPECT_EQ(updated["to"].toString(), "2.1");
    EXPECT_TRUE(updated["verification"].isObject()) << "recorded without its verification";

    const std::optional<AccessibleItem> historyPage = tree->find("History", "push button");
    ASSERT_TRUE(historyPage);
    x->click(historyPage->extents);
    ASSERT_TRUE(waitFor("What changed, and when.", "heading", 10000));
    ASSERT_TRUE(waitFor("Notekeeper", "push button", 10000)) << "no history entry for the update";
    // Gathers the labels only up to the next button, so texts of the following entry cannot
    // satisfy the checks.
    const std::vector<std::string> entry = labelsAfter(tree->items(), "Notekeeper");
    for (const char *shown : {"Updated from 1.0 to 2.1", "Verified update"})
        EXPECT_NE(std::find(entry.begin(), entry.end(), shown), entry.end()) << shown;
    // The History page stays open from here on; the next step looks for Notekeeper's entry on it
    // straight away.
    keepBothLooks("history");
}

// Changes the data first, so that 1.0 and 2.1 have different contents and each direction can be
// told apart: the rollback must bring back the copy from before the update, the undo the one taken
// here.
TEST_F(Scenario, TheDetailSheetRollsBackToTheKeptVersionPausesItAndUndoes)
{
    // Used since the update: 2.1 changed its notes.
    QFile notes(appDataFolder(notekeeperID) + "/Notes.sqlite");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly | QIODevice::Truncate));
    notes.write("a note written with Notekeeper 2.1\n");
    // Closed before the folder is read, so that the written bytes are in the file and part of the
    // snapshot.
    notes.close();
    const QMap<QString, QByteArray> dataOf21 = filesIn(appDataFolder(notekeeperID));

    // From the History page the last step left open.
    const std::optional<AccessibleItem> entry = tree->find("Notekeeper", "push button");
    ASSERT_TRUE(entry);
    x->click(entry->extents);
    const std::optional<AccessibleItem> rollBack = waitFor("Roll back", "push button", 10000);
    ASSERT_TRUE(rollBack) << "the detail sheet offers no rollback to the kept version";
    x->click(rollBack->extents);
    // With or without its settings, as the kept version has them: the data goes back too.
    std::optional<AccessibleItem> withData;
    // waitFor looks for a single name, so the two possible labels are polled by hand. Either one
    // fills withData, which is clicked later.
    ASSERT_TRUE(within(10000, [&] {
        withData = tree->find("Roll back with its data", "push button");
        if (!withData)
            withData = tree->find("Roll back with its settings and data", "push button");
        return withData.has_value();
    })) << "the alert offers no rollback with the data kept with 1.0";
    EXPECT_TRUE(tree->find("Roll back app only", "push button"));
    EXPECT_TRUE(tree->find("Cancel", "push button"));
    keepBothLooks("rollback-question");
    x->click(withData->extents);

    ASSERT_TRUE(
        waitFor("Rolled back Notekeeper, its settings and data to 1.0. Automatic updates paused.", "label", 60000));
    EXPECT_EQ(notekeeperVersion(), "1.0");
    EXPECT_EQ(sealOf(notekeeperBundle()).value("status").toInt(-1), 0) << "the kept copy came back broken";
    const QRegularExpression held("<key>rollbackHeld</key>\\s*<array>\\s*<string>com.example.notekeeper</string>");
    EXPECT_TRUE(settingsOnDiskHolding([&](const QString &settings) { return settings.contains(held); }).contains(held))
        << "automatic updates were not paused for it";
    // Both sides leave out the caches, as the kept copy has none to compare.
    EXPECT_EQ(dataWithoutCaches(notekeeperID), notekeeperDataOf10) << "the data is not the one kept with 1.0";
    keepBothLooks("rolled-back");

    const std::optional<AccessibleItem> undo = tree->find("Undo", "push button");
    ASSERT_TRUE(undo) << "the notice offers no undo";
    x->click(undo->extents);
    // The click returns before the work is done, so the version in the installed bundle is polled.
    EXPECT_TRUE(within(60000, [] { return notekeeperVersion() == "2.1"; }))
        << "undo left " << notekeeperVersion().toStdString();
    EXPECT_EQ(sealOf(notekeeperBundle()).value("status").toInt(-1), 0);
    // Waited for separately, as the version can read 2.1 before the data is back. This snapshot
    // includes the caches, so they have to match as well.
    EXPECT_TRUE(within(30000, [&] { return filesIn(appDataFolder(notekeeperID)) == dataOf21; }))
        << "the data 2.1 had did not come back with it";
}

} // namespace
} // namespace quillmoss::e2e
