/*
 * Drives the running program by clicks on what its accessibility tree shows, then checks the
 * result on screen and on disk. The first scenario ignores one app, skips a version of another and
 * sets a third to be updated by hand, then quits, starts again and expects the same; the second
 * backs up an app's data, alters it and restores it. They share the fixture's program and tree and
 * build on each other in order: the first starts from 6 updates and leaves 4, the count the second
 * waits for.
 */
#include "Scenario.h"

#include <QJsonArray>
#include <QMap>

#include <algorithm>

namespace quillmoss::e2e {
namespace {

// The push button that follows the showing item named `name` in reading order: in a row of the
// Ignored page, the button that takes the app back.
std::optional<AccessibleItem> buttonAfter(const std::vector<AccessibleItem> &items, const std::string &name)
{
    auto item = std::find_if(items.begin(), items.end(),
                             [&](const AccessibleItem &each) { return each.showing && each.name == name; });
    if (item == items.end())
        return std::nullopt;
    // Begins one past the named item, which can be a push button itself, as Storewriter's is on
    // the Ignored page; a search from the item on would return that one.
    item = std::find_if(std::next(item), items.end(),
                        [](const AccessibleItem &each) { return each.showing && each.role == "push button"; });
    return item == items.end() ? std::nullopt : std::optional(*item);
}

// Whether the page shown lists a row for `name`; its details button shows only under the
// pointer, and only the page shown is in the window.
bool listsUpdateOf(const AccessibleTree &tree, const std::string &name)
{
    const std::vector<AccessibleItem> items = tree.items();
    return std::any_of(items.begin(), items.end(),
                       [&](const AccessibleItem &item) { return item.name == "View details for " + name; });
}

// The choices as the program keeps them, each read off the settings on disk.
struct KeptChoice {
    const char *what;
    const char *pattern;
};

// Each pattern is tied to the first entry of its array or dict, since only white space may stand
// between the opening tag and the app's id. For Tauripad the value need only begin with 2.1.0 and
// a bar; what follows is left open.
constexpr KeptChoice keptChoices[] = {
    {"Storewriter ignored", "<key>ignored</key>\\s*<array>\\s*<string>com.example.storewriter</string>"},
    {"Tauripad's 2.1.0 skipped", "<key>skippedVersions</key>\\s*<dict>\\s*<key>com.example.tauripad</key>\\s*"
                                 "<string>2\\.1\\.0\\|"},
    {"Slate updated by hand only", "<key>manualOnlyApps</key>\\s*<array>\\s*<string>com.example.slate</string>"},
};

void expectChoicesIn(const QString &settings, const char *when)
{
    for (const KeptChoice &choice : keptChoices)
        EXPECT_TRUE(settings.contains(QRegularExpression(choice.pattern))) << choice.what << ' ' << when;
}

TEST_F(Scenario, IgnoringSkippingAndUpdatingByHandAreKeptAcrossAQuitAndAStart)
{
    ASSERT_TRUE(showPage("Updates", "6 apps can update.", "heading"));

    // Ignored from its detail sheet, whose action closes it.
    ASSERT_TRUE(openDetailsOf("Storewriter"));
    const std::optional<AccessibleItem> ignore = tree->find("Ignore", "push button");
    ASSERT_TRUE(ignore);
    x->click(ignore->extents);
    EXPECT_TRUE(within(10000, [] { return !listsUpdateOf(*tree, "Storewriter"); }))
        << "the ignored app is still listed";

    ASSERT_TRUE(openDetailsOf("Tauripad"));
    const std::optional<AccessibleItem> skip = tree->find("Skip version", "push button");
    ASSERT_TRUE(skip) << "no way to skip the offered version";
    x->click(skip->extents);
    EXPECT_TRUE(within(10000, [] { return !listsUpdateOf(*tree, "Tauripad"); }))
        << "the skipped version is still listed";

    ASSERT_TRUE(openDetailsOf("Slate"));
    const std::optional<AccessibleItem> automatic = waitFor("Auto-update", "push button", 10000);
    ASSERT_TRUE(automatic) << "no switch for automatic updates";
    // The click below only flips the switch, so it has to be on first: were it off, the click
    // would turn it on. It is looked up anew on each try because an item holds the state it was
    // read with.
    EXPECT_TRUE(within(5000, [] {
        const std::optional<AccessibleItem> before = tree->find("Auto-update", "push button");
        return before && before->checked;
    })) << "automatic updates were off before the switch was touched";
    x->click(automatic->extents);
    EXPECT_TRUE(within(10000, [] {
        const std::optional<AccessibleItem> turned = tree->find("Auto-update", "push button");
        return turned && !turned->checked;
    })) << "the switch did not turn off";
    keepBothLooks("detail-sheet-by-hand");
    ASSERT_TRUE(closeDetails());

    // Of the 6 updates the ignored app and the skipped version drop out, which leaves 4; Slate,
    // now updated by hand, still counts.
    EXPECT_TRUE(waitFor("4 apps can update.", "heading", 10000));
    EXPECT_TRUE(listsUpdateOf(*tree, "Slate")) << "an app updated by hand still has its update listed";
    const QString chosen = settingsOnDiskHolding([](const QString &settings) {
        return std::all_of(std::begin(keptChoices), std::end(keptChoices), [&](const KeptChoice &choice) {
            return settings.contains(QRegularExpression(choice.pattern));
        });
    });
    expectChoicesIn(chosen, "when chosen");

    // Quit as a user quits: from the application menu atop the window.
    const std::optional<AccessibleItem> menu = tree->find("Quillmoss", "menu bar");
    ASSERT_TRUE(menu) << "no application menu atop the window";
    x->click(menu->extents);
    const std::optional<AccessibleItem> quit = waitFor("Quit Quillmoss", {}, 10000);
    ASSERT_TRUE(quit) << "the application menu offers no quit";
    x->click(quit->extents);
    ASSERT_TRUE(within(30000, [] { return !program->isRunning(); })) << "the program did not quit";
    // The program has ended by now, so this reads its exit status; an empty optional, with no
    // status to tell, fails the comparison as well.
    EXPECT_EQ(program->terminate(0), std::optional(0)) << "the program quit with a failure";

    // Started again on the same home: no onboarding, and the launch scan keeps to the choices.
    tree.reset();
    // tree is null after the reset, and is dereferenced here again only once the wait for the
    // heading has succeeded.
    ASSERT_TRUE(program->start()) << program->logTail().toStdString();
    // Had either the ignore or the skip been lost, the heading would count 5, and with both lost
    // 6.
    ASSERT_TRUE(waitFor("4 apps can update.", "heading", 90000)) << "the launch scan after the start did not show";
    // The checks for absence mean something only after that wait: a window with no page drawn yet
    // would pass them.
    EXPECT_FALSE(tree->find("Continue", "push button")) << "onboarding came back";
    EXPECT_FALSE(listsUpdateOf(*tree, "Storewriter"));
    EXPECT_FALSE(listsUpdateOf(*tree, "Tauripad"));
    EXPECT_TRUE(listsUpdateOf(*tree, "Slate"));
    expectChoicesIn(settingsOnDisk(), "after the start");
    ASSERT_TRUE(openDetailsOf("Slate"));
    // Needed for the check below, which a sheet without the switch would pass: its condition is
    // false when no button is found.
    ASSERT_TRUE(waitFor("Auto-update", "push button", 10000));
    // The switch reads off once the sheet has its app; it must not turn on since.
    EXPECT_FALSE(within(3000, [] {
        // The wait is turned round: one look that finds the switch on fails the test, and passing
        // takes the whole span without one.
        const std::optional<AccessibleItem> automatic = tree->find("Auto-update", "push button");
        return automatic && automatic->checked;
    })) << "Slate is back to automatic updates";
    ASSERT_TRUE(closeDetails());

    ASSERT_TRUE(showPage("Ignored", "Storewriter", "push button"));
    const std::vector<AccessibleItem> items = tree->items();
    const std::optional<AccessibleItem> unignore = buttonAfter(items, "Storewriter");
    EXPECT_TRUE(unignore && unignore->name == "Stop ignoring") << "Storewriter is not among the ignored apps";
    const std::optional<AccessibleItem> unskip = buttonAfter(items, "Tauripad");
    EXPECT_TRUE(unskip && unskip->name == "Stop skipping") << "Tauripad's version is not among the skipped";
    keepBothLooks("ignored");
}

const QString chatterID = QStringLiteral("com.example.chatter");

// Whether the completion notice of a restore of Chatter's data shows, its earlier data trashed.
bool showsRestoreNotice(const AccessibleTree &tree)
{
    // rfind from position 0 can match only at the start, so it tests a prefix; the text between
    // the two fixed parts is left open.
    return !tree.findAll([](const AccessibleItem &item) {
                    return item.role == "label" && item.name.rfind("Restored Chatter’s data from ", 0) == 0
                           && item.name.find(". Its earlier data is in the Trash.") != std::string::npos;
                })
                .empty();
}

TEST_F(Scenario, AppDataSnapshotChangedSinceComesBackAsItWasFromTheBackupsPage)
{
    ASSERT_TRUE(showPage("Updates", "4 apps can update.", "heading"));
    // Taken before the backup, as names and contents; the maps compare equal only when both agree,
    // so a file too many fails as much as a changed one.
    const QMap<QString, QByteArray> snapshot = filesIn(appDataFolder(chatterID));
    ASSERT_FALSE(snapshot.isEmpty()) << "run.sh gave Chatter no data";

    // Its data backed up by hand from its detail sheet.
    ASSERT_TRUE(openDetailsOf("Chatter"));
    const std::optional<AccessibleItem> dataSwitch = waitFor("Back up its data before updates", "push button", 10000);
    ASSERT_TRUE(dataSwitch) << "the detail sheet offers no data backup for an app with data";
    x->click(dataSwitch->extents);
    const std::optional<AccessibleItem> backUp = waitFor("Back up now", "push button", 10000);
    ASSERT_TRUE(backUp) << "no \"Back up now\" once its data is backed up";
    x->click(backUp->extents);
    // The edits below must wait for this notice, or the backup could still be reading and take
    // them in.
    ASSERT_TRUE(waitFor("Backed up Chatter’s data.", "label", 60000)) << "no notice of the backup";
    keepBothLooks("detail-sheet-backed-up");
    ASSERT_TRUE(closeDetails());

    // Used since: a message changed and a draft added.
    {
        // The end of this block closes both files, which writes out what is buffered before the
        // folder is read again.
        QFile history(appDataFolder(chatterID) + "/Messages/history.db");
        ASSERT_TRUE(history.open(QIODevice::WriteOnly | QIODevice::Truncate));
        history.write("a message written after the backup\n");
        // A file the backup never held: the restore has to remove it, not just write the old files
        // back.
        QFile draft(appDataFolder(chatterID) + "/Messages/draft.txt");
        ASSERT_TRUE(draft.open(QIODevice::WriteOnly));
        draft.write("a draft\n");
    }
    // Without a difference here the comparison after the restore would hold even if nothing had
    // been restored.
    ASSERT_NE(filesIn(appDataFolder(chatterID)), snapshot);

    ASSERT_TRUE(showPage("Backups", "Chatter", "push button")) << "Chatter has no group on the Backups page";
    x->click(tree->find("Chatter", "push button")->extents);
    const std::optional<AccessibleItem> restore = waitFor("Restore data…", "push button", 10000);
    ASSERT_TRUE(restore) << "the snapshot's entry offers no restore";
    keepBothLooks("backups");
    x->click(restore->extents);
    const std::optional<AccessibleItem> confirm = waitFor("Restore data", "push button", 10000);
    ASSERT_TRUE(confirm) << "no question before the data is replaced";
    EXPECT_TRUE(tree->find("Cancel", "push button"));
    keepBothLooks("restore-question");
    x->click(confirm->extents);

    EXPECT_TRUE(within(60000, [] { return showsRestoreNotice(*tree); })) << "no notice of the restore";
    EXPECT_TRUE(within(30000, [&] { return filesIn(appDataFolder(chatterID)) == snapshot; }))
        << "the data is not as it was when it was backed up";

    QFile historyFile(qEnvironmentVariable("XDG_DATA_HOME") + "/Quillmoss/history.json");
    ASSERT_TRUE(historyFile.open(QIODevice::ReadOnly));
    // Text that is not a JSON array gives an empty one here, so both outcomes are then reported as
    // missing.
    const QJsonArray entries = QJsonDocument::fromJson(historyFile.readAll()).array();
    for (const char *outcome : {"dataBackedUp", "dataRestored"}) {
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                [&](const QJsonValue &entry) {
                                    // The outcome is an object keyed by its kind; an entry without
                                    // one gives an empty object and does not match.
                                    return entry["itemID"].toString() == chatterID
                                           && entry["outcome"].toObject().contains(outcome);
                                }))
            << "no history entry " << outcome;
    }
}

} // namespace
} // namespace quillmoss::e2e
