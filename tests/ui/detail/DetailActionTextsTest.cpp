/*
 * Checks the pure text and button logic of the detail sheet: the action bar, the rollback alert
 * and the data section's texts. Each function gets plain facts and returns strings or button
 * descriptions, so the tests need no model, window or files. Most checks run down tables whose
 * rows differ in the facts that matter, and the row's name is printed on a failure. Locale, time
 * zone and current year are passed in, which keeps sizes, dates and major-version decisions
 * independent of the machine.
 */
#include "support/Printers.h"
#include "ui/detail/DetailActionBar.h"
#include "ui/detail/DetailDataTexts.h"
#include "ui/detail/DetailRollbackAlert.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// Builds Notes 3.0, with an update to 3.2 on request. The update has both a download and a release
// notes address, so a bar without "Release notes" leaves it out because of the app's state, not
// for want of a link.
AppRecord notes(bool withUpdate, UpdateSource source = UpdateSource::sparkle)
{
    AppRecord record;
    record.app.bundleIdentifier = u"com.example.Notes"_s;
    record.app.name = u"Notes"_s;
    record.app.path = QUrl::fromLocalFile(u"/Applications/Notes.app"_s);
    record.app.shortVersion = u"3.0"_s;
    record.app.source = source;
    if (withUpdate) {
        AvailableUpdate update;
        update.shortVersion = u"3.2"_s;
        update.via = source;
        update.downloadURL = QUrl(u"https://example.com/Notes.zip"_s);
        update.releaseNotesURL = QUrl(u"https://example.com/notes.html"_s);
        record.update = update;
    }
    return record;
}

// Reduces a bar to its titles in order. The running job's place is written as "<job>", so a row
// can check where it stands without depending on a title.
QStringList titles(const QList<DetailAction> &bar)
{
    QStringList list;
    for (const DetailAction &action : bar)
        list.append(action.action == DetailActionBar::job ? u"<job>"_s : action.title);
    return list;
}

} // namespace

TEST(DetailActionBar, ShowsTheButtonsTheAppsStateCallsFor)
{
    // Setapp updates this app itself, so its bar offers neither "Update" nor "Skip version"
    // although an update is present.
    AppRecord setapp = notes(true);
    setapp.app.updatedBy = u"Setapp"_s;
    // The release notes address is still set here; the manual reason alone swaps "Update" for
    // "Open release" and drops "Release notes".
    AppRecord manual = notes(true);
    manual.update->manualReason = ManualReason::ownInstaller;
    DetailActionFacts undoable;
    undoable.canRollBack = true;
    undoable.undoVersion = u"3.1 (12)"_s;
    // An undo version is known, but a running rollback hides the undo button. canRollBack stays
    // false, so "Roll back" is absent for its own reason.
    DetailActionFacts undoWhileRollingBack;
    undoWhileRollingBack.undoVersion = u"3.1 (12)"_s;
    undoWhileRollingBack.rollbackRunning = true;
    // Order counts, since the lists are compared whole. The main button comes first, and rollback
    // and undo follow "Ignore". Ignoring an untracked app removes "Ask for support" and leaves
    // "Done" in front, while ignoring an app with an update removes only "Skip version" and keeps
    // "Update".
    struct Case {
        const char *name;
        AppRecord record;
        DetailActionFacts facts;
        QStringList titles;
    } const cases[] = {
        {"a job takes the main button's place",
         notes(true),
         {.hasJob = true},
         {"<job>", "Release notes", "Skip version", "Ignore"}},
        {"an update", notes(true), {}, {"Update", "Release notes", "Skip version", "Ignore"}},
        {"a skipped update", notes(true), {.skipped = true}, {"Update", "Release notes", "Stop skipping", "Ignore"}},
        {"Setapp with an update", setapp, {}, {"Done", "Release notes", "Ignore"}},
        {"untracked", notes(false, UpdateSource::unknown), {}, {"Ask for support", "Done", "Ignore"}},
        {"untracked once ignored", notes(false, UpdateSource::unknown), {.ignored = true}, {"Done", "Stop ignoring"}},
        {"ignored with an update", notes(true), {.ignored = true}, {"Update", "Release notes", "Stop ignoring"}},
        {"a manual update has no release notes", manual, {}, {"Open release", "Skip version", "Ignore"}},
        {"an App Store fallback", notes(false), {.storeFallback = true}, {"Done", "Report it", "Ignore"}},
        {"rollback and undo", notes(false), undoable, {"Done", "Ignore", "Roll back", "Undo rollback"}},
        {"undo goes while any rollback runs", notes(false), undoWhileRollingBack, {"Done", "Ignore"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(DetailActionBar::actions(c.record, c.facts)), c.titles) << c.name;
}

TEST(DetailActionBar, KindsSymbolsAndTips)
{
    const QList<DetailAction> bar =
        DetailActionBar::actions(notes(true), {.skipped = false, .canRollBack = true, .undoVersion = u"3.1 (12)"_s});
    // The checks below index into the bar, so a wrong size has to stop the test. The six are
    // Update, Release notes, Skip version, Ignore, Roll back and Undo rollback, in that order.
    ASSERT_EQ(bar.size(), 6);
    EXPECT_EQ(bar[0].kind, "glassPrimary");
    EXPECT_EQ(bar[1].kind, "ghost");
    EXPECT_EQ(bar[2].kind, "glassAccent");
    EXPECT_EQ(bar[2].tip, "Hide this release. Quillmoss shows the next one as usual.");
    EXPECT_EQ(bar[3].kind, "glassCaution");
    EXPECT_EQ(bar[4].leadingSymbol, "arrow.uturn.backward");
    EXPECT_EQ(bar[5].leadingSymbol, "arrow.uturn.forward");
    // The tip names the short version only: "3.1 (12)" becomes 3.1.
    EXPECT_EQ(bar[5].tip, "Put back 3.1 and its settings. No download needed.");

    const QList<DetailAction> ignored =
        DetailActionBar::actions(notes(false, UpdateSource::unknown), {.ignored = true});
    // The last button is "Stop ignoring" and the first is "Done", which is primary because nothing
    // else leads the bar.
    EXPECT_EQ(ignored.last().kind, "secondary");
    EXPECT_EQ(ignored.first().kind, "primary");
    const QList<DetailAction> untracked = DetailActionBar::actions(notes(false, UpdateSource::unknown), {});
    // Here "Ask for support" takes the primary look and "Done" steps back to ghost, so the look of
    // "Done" depends on what stands before it.
    EXPECT_EQ(untracked[0].kind, "primary");
    EXPECT_EQ(untracked[1].kind, "ghost");
}

TEST(DetailRollbackAlert, ButtonsTitleAndMessageBySettingsDataAndMajorStep)
{
    DataBackup::Summary data;
    // Sizes are shown in decimal units: 1,200,000,000 bytes read as 1.2 GB and 300,000,000 as 300
    // MB.
    data.logicalBytes = 1'200'000'000;
    data.realBytes = 300'000'000;
    const QString undo = u"You can undo this afterwards: the newer version is kept."_s;
    const QString major = u"This goes back a major version. Documents saved with the newer version may not open in "
                          u"the older one. The newer version stays in Updates."_s;
    const QString sized = u"Its saved data is 1.2 GB and uses 300 MB of disk space."_s;
    // The major-version sentence depends on the year as well as the numbers. From 4.0 to 3.2 is a
    // major step. From 25.0 to 24.1 is none in 2025, when 25 reads as the year, but counts as one
    // in 2030. Without an archive label there is no version to compare or name, so that sentence
    // and the version in the title both go. The undo sentence closes the message in each row.
    struct Case {
        const char *name;
        bool settings;
        std::optional<DataBackup::Summary> data;
        QString installed;
        std::optional<QString> archive;
        int year;
        QString title;
        // The default button is the one that puts back the most: whatever settings or data were
        // kept go with it, and "Roll back app only" is offered beside it.
        QStringList buttons; // the default marked with "*"
        QStringList sentences;
    } const cases[] = {
        {"neither",
         false,
         std::nullopt,
         "3.1",
         "3.0 (80)",
         2026,
         "Roll back Notes to 3.0 (80)?",
         {"Cancel", "Roll back*"},
         {"This puts back the previous version of the app. Its data and settings stay as they are now.", undo}},
        {"settings",
         true,
         std::nullopt,
         "3.1",
         "3.0",
         2026,
         "Roll back Notes to 3.0?",
         {"Cancel", "Roll back app only", "Roll back with its settings*"},
         {"This puts back the previous version of the app. You can also put back its settings from that version; "
          "any settings changed since are replaced. Its documents and other data stay as they are.",
          undo}},
        {"data",
         false,
         data,
         "3.1",
         "3.0",
         2026,
         "Roll back Notes to 3.0?",
         {"Cancel", "Roll back app only", "Roll back with its data*"},
         {"This puts back the previous version of the app. You can also put back its data from that version.", sized,
          undo}},
        {"both over a major step",
         true,
         data,
         "4.0",
         "3.2 (400)",
         2026,
         "Roll back Notes to 3.2 (400)?",
         {"Cancel", "Roll back app only", "Roll back with its settings and data*"},
         {"This puts back the previous version of the app. You can also put back its settings and its data from "
          "that version.",
          sized, major, "Its data goes back only if you choose to roll back with its data.", undo}},
        {"year-named versions in their year",
         false,
         std::nullopt,
         "25.0",
         "24.1",
         2025,
         "Roll back Notes to 24.1?",
         {"Cancel", "Roll back*"},
         {"This puts back the previous version of the app. Its data and settings stay as they are now.", undo}},
        {"year-named versions years later",
         false,
         std::nullopt,
         "25.0",
         "24.1",
         2030,
         "Roll back Notes to 24.1?",
         {"Cancel", "Roll back*"},
         {"This puts back the previous version of the app. Its data and settings stay as they are now.", major, undo}},
        {"no archive",
         false,
         std::nullopt,
         "25.0",
         std::nullopt,
         2030,
         "Roll back Notes?",
         {"Cancel", "Roll back*"},
         {"This puts back the previous version of the app. Its data and settings stay as they are now.", undo}},
    };
    for (const Case &c : cases) {
        const DetailRollbackAlert::Facts facts{.name = u"Notes"_s,
                                               .installedVersion = c.installed,
                                               .settingsKept = c.settings,
                                               .data = c.data,
                                               .archiveLabel = c.archive,
                                               .year = c.year,
                                               .locale = QLocale(QLocale::English, QLocale::UnitedStates)};
        EXPECT_EQ(DetailRollbackAlert::title(facts), c.title) << c.name;
        QStringList buttons;
        for (const DetailRollbackAlert::Button &button : DetailRollbackAlert::buttons(facts))
            buttons.append(button.title + (button.isDefault ? u"*"_s : QString()));
        // The marker is added by the loop above, so one comparison checks titles, order and which
        // button is the default.
        EXPECT_EQ(buttons, c.buttons) << c.name;
        EXPECT_EQ(DetailRollbackAlert::message(facts), c.sentences.join(u' ')) << c.name;
    }
}

TEST(DetailRollbackAlert, EachButtonCarriesItsFlags)
{
    // An empty summary still counts as kept data. What brings the third button is that the
    // optional has a value, not how large the data is.
    const DetailRollbackAlert::Facts facts{.name = u"Notes"_s, .settingsKept = false, .data = DataBackup::Summary{}};
    const QList<DetailRollbackAlert::Button> buttons = DetailRollbackAlert::buttons(facts);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons[0].cancels);
    // The middle button rolls back the app only, so it carries no flag and isn't the default.
    EXPECT_FALSE(buttons[1].withSettings || buttons[1].withData || buttons[1].isDefault);
    EXPECT_FALSE(buttons[2].withSettings);
    EXPECT_TRUE(buttons[2].withData);
}

TEST(DetailDataTexts, HelpNamesTheLimitTheAppWideSettingAndEachFolder)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The home folder is shortened to "~", the other path stays whole, and a folder of 0 bytes
    // still gets its line, as "Zero KB".
    const QList<DetailDataTexts::Folder> small{{u"/Users/ann/Library/Application Support/X"_s, 12'000'000},
                                               {u"/Library/Caches/X"_s, 0}};
    EXPECT_EQ(DetailDataTexts::dataBackupHelp(small, DataBackup::Retention::twoWeeks, false, u"/Users/ann"_s, english),
              u"Copied after the app quits, before each update. Kept for 14 days, up to 5 GB.\n"
              u"~/Library/Application Support/X · 12 MB\n/Library/Caches/X · Zero KB"_s);
    // "/Users/annex" begins with the same letters as "/Users/ann" but isn't inside it, so it must
    // not be shortened. Its 6 GB exceed the 5 GB limit and bring the extra sentence, and the flag
    // set to true adds the one about all apps.
    const QList<DetailDataTexts::Folder> big{{u"/Users/annex/X"_s, 6'000'000'000}};
    EXPECT_EQ(DetailDataTexts::dataBackupHelp(big, DataBackup::Retention::untilDeleted, true, u"/Users/ann"_s, english),
              u"Copied after the app quits, before each update. Kept until you delete it, up to 5 GB.\n"
              u"It’s over 5 GB now, so it won’t be copied.\n"
              u"Settings backs up data for all apps. Turning this off leaves out only this app.\n"
              u"/Users/annex/X · 6 GB"_s);
}

TEST(DetailDataTexts, StatusTellsTheRunningJobElseTheNewestBackup)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc());
    const QDateTime backedUp(QDate(2026, 3, 8), QTime(9, 5), QTimeZone::utc());
    // Progress wins over a backup that exists already, and with a total of 0 the amounts are left
    // out. The unchanged time counts only when it is later than the latest backup: 60 seconds
    // before it gives "Backed up", a later one gives "Unchanged since". Both texts show the
    // backup's own date, and an unchanged time without a backup still reads "No data backup yet".
    struct Case {
        const char *name;
        std::optional<DataProgress::Entry> progress;
        std::optional<QDateTime> latest;
        std::optional<QDateTime> unchanged;
        QString status;
    } const cases[] = {
        {"backing up", DataProgress::Entry{DataProgress::Kind::backingUp, 1'200'000'000, 3'000'000'000}, backedUp,
         std::nullopt, u"Backing up its data… 1.2 GB of 3 GB"_s},
        {"restoring, no total yet", DataProgress::Entry{DataProgress::Kind::restoring, 0, 0}, backedUp, std::nullopt,
         u"Restoring its data…"_s},
        {"none yet", std::nullopt, std::nullopt, now, u"No data backup yet"_s},
        {"backed up", std::nullopt, backedUp, backedUp.addSecs(-60), u"Backed up Mar 8, 9:05\u202FAM"_s},
        {"unchanged since", std::nullopt, backedUp, now.addSecs(-60), u"Unchanged since Mar 8, 9:05\u202FAM"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DetailDataTexts::dataStatus({.progress = c.progress,
                                               .latest = c.latest,
                                               .unchangedSince = c.unchanged,
                                               .now = now,
                                               .locale = QLocale(QLocale::English, QLocale::UnitedStates),
                                               .zone = QTimeZone::utc()}),
                  c.status)
            << c.name;
    }
}
