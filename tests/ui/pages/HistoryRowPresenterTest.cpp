/*
 * Checks how one history entry becomes what its row shows: the outcome with its glyph, the marks
 * for verification, trigger and note, the detail line, and where the app is now. Much of this
 * comes from static functions that take the entry, plus the time, locale and zone where a date is
 * worded, so nothing has to be stored first. Finding apps needs an instance with a locator: locate
 * starts the search, locating turns false when it has ended, and appURL and row then read the
 * result.
 */
#include "HistoryFixture.h"

#include "support/AppBundleBuilder.h"

#include <QDir>
#include <QTest>

namespace quillmoss::test {
namespace {

using O = HistoryEntry::Outcome;
using Kind = HistoryEntry::Kind;
using Glyph = HistoryRowPresenter::Glyph;

class HistoryRow : public HistoryFixture
{
protected:
    // Works on its own copy and returns it. Tests use it to adjust a default entry inside a table,
    // where no separate statement fits.
    static HistoryEntry with(HistoryEntry e, const std::function<void(HistoryEntry &)> &change)
    {
        change(e);
        return e;
    }

    // The two optional checks have three states: passed, failed, and empty for one without an
    // answer. The tests rely on empty being different from false.
    static UpdateVerification verification(bool signatureValid, std::optional<bool> sameDeveloper, bool sameBundleID,
                                           std::optional<bool> gatekeeperAccepted)
    {
        UpdateVerification v;
        v.signatureValid = signatureValid;
        v.sameDeveloper = sameDeveloper;
        v.sameBundleID = sameBundleID;
        v.gatekeeperAccepted = gatekeeperAccepted;
        return v;
    }

    // The morning of the day the tests call now, which the last test expects to see as "9:30 AM".
    const QDateTime when = utc(2026, 3, 10, 9, 30);
};

// The glyph says what happened, whatever the kind; its bubble puts the versions in verbatim.
TEST_F(HistoryRow, EachOutcomeHasItsGlyphAndWords)
{
    const auto note = [](HistoryEntry &e) { e.note = "Zed, Yak"; };
    // A glyph lists its symbol, its bubble text and two palette names. The text part names the
    // target version before the old one, so an update from 1.0 to 2.0 reads "2.0", "1.0". For
    // imports the two numbers decide: 5 of 5 is worded "Set up 5 apps" in the accent colours, 3 of
    // 5 becomes "Set up 3 of 5 apps" in muted ones. The pointer "See which weren’t" needs a note
    // as well, since the note holds the names it would lead to.
    const struct Case {
        const char *name;
        HistoryEntry entry;
        Glyph glyph;
        HistoryRowPresenter::OutcomeText text;
    } cases[] = {
        {"updated",
         entry("a", "A", when),
         {"arrow.up", "Updated from 1.0 to 2.0", "accent", "accentWash"},
         {HistoryRowPresenter::OutcomeText::Form::versionChange, "2.0", "1.0", "ink", {}}},
        {"failed",
         entry("a", "A", when, O::Failed{"Disk full"}),
         {"exclamationmark", "Didn’t update to 2.0", "surface", "ink"},
         {HistoryRowPresenter::OutcomeText::Form::value, "2.0", {}, "inkSecondary", "See why"}},
        {"rolled back",
         entry("a", "A", when, O::RolledBack{}),
         {"arrow.uturn.backward", "Rolled back from 1.0 to 2.0", "inkSecondary", "control"},
         {HistoryRowPresenter::OutcomeText::Form::versionChange, "2.0", "1.0", "ink", {}}},
        {"installed",
         entry("a", "A", when, O::Installed{}),
         {"plus", "Installed 2.0 from a move file", "accent", "accentWash"},
         {HistoryRowPresenter::OutcomeText::Form::value, "2.0", {}, "ink", {}}},
        {"exported",
         entry("export", "Move", when, O::Exported{12}, Kind::move),
         {"square.and.arrow.up", "Saved to a file", "inkSecondary", "control"},
         {HistoryRowPresenter::OutcomeText::Form::sentence, "Exported 12 apps", {}, "ink", {}}},
        {"all imported",
         entry("import", "Move", when, O::Imported{5, 5}, Kind::move),
         {"square.and.arrow.down", "Set up from a file", "accent", "accentWash"},
         {HistoryRowPresenter::OutcomeText::Form::sentence, "Set up 5 apps", {}, "ink", {}}},
        {"some imported",
         with(entry("import", "Move", when, O::Imported{3, 5}, Kind::move), note),
         {"square.and.arrow.down", "Set up from a file", "inkSecondary", "control"},
         {HistoryRowPresenter::OutcomeText::Form::sentence, "Set up 3 of 5 apps", {}, "ink", "See which weren’t"}},
        {"some imported, no note",
         entry("import", "Move", when, O::Imported{3, 5}, Kind::move),
         {"square.and.arrow.down", "Set up from a file", "inkSecondary", "control"},
         {HistoryRowPresenter::OutcomeText::Form::sentence, "Set up 3 of 5 apps", {}, "ink", {}}},
        {"data backed up",
         entry("a", "A", when, O::DataBackedUp{}, Kind::data),
         {"externaldrive", "Data backed up", "inkSecondary", "control"},
         {HistoryRowPresenter::OutcomeText::Form::sentence, "Data backed up", {}, "ink", {}}},
        {"data restored",
         entry("a", "A", when, O::DataRestored{Timestamp::fromDateTime(utc(2026, 3, 9, 23, 59))}, Kind::data),
         {"arrow.uturn.backward", "Data restored", "inkSecondary", "control"},
         {HistoryRowPresenter::OutcomeText::Form::sentence,
          "Data restored from yesterday, 11:59\u202FPM",
          {},
          "ink",
          {}}},
    };
    // The restored copy dates from 23:59 the evening before, about fifteen hours earlier. It still
    // reads "yesterday", because the calendar day counts and not a span of 24 hours.
    const QDateTime now = utc(2026, 3, 10, 15, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryRowPresenter::outcomeGlyph(c.entry), c.glyph);
        // Locale and zone are passed in, so the wording of the time does not depend on the
        // machine's settings.
        EXPECT_EQ(HistoryRowPresenter::outcomeText(c.entry, now, QLocale("en_US"), QTimeZone::utc()), c.text);
    }
}

// A failure shows its reason's pointer and nothing of how it was checked, started or noted.
TEST_F(HistoryRow, TheMarksAfterTheOutcomeFollowVerificationTriggerAndNote)
{
    // The fourth field, a palette name in the outcome glyphs, stays empty in these marks.
    const Glyph verified{"checkmark.seal.fill", "Verified update", "accent", {}};
    const Glyph unverified{"exclamationmark.triangle", "Installed, but not verified", "inkSecondary", {}};
    const Glyph automatic{"arrow.triangle.2.circlepath", "Quillmoss did this on its own", "inkFaint", {}};
    const Glyph noted{"externaldrive.badge.exclamationmark", "Kept no data", "inkSecondary", {}};
    const auto set = [](std::optional<UpdateVerification> v, HistoryEntry::Trigger trigger,
                        std::optional<QString> note) {
        // Captures by value, because the returned function runs after the parameters of set are
        // gone.
        return [=](HistoryEntry &e) {
            e.verification = v;
            e.trigger = trigger;
            e.note = note;
        };
    };
    const auto you = HistoryEntry::Trigger::you;
    // A check without an answer does not count against an update, but a failed one does: (true,
    // {}, true, true) is verified, while (true, true, true, false) is not. An entry with no
    // verification gets no mark at all, which differs from the warning for one that was checked
    // and failed. The note becomes a glyph for data but not for a tool, whose note appears
    // elsewhere or not at all.
    const struct Case {
        const char *name;
        HistoryEntry entry;
        std::optional<Glyph> verification;
        std::optional<Glyph> trigger;
        std::optional<Glyph> note;
    } cases[] = {
        {"every check passed, no earlier team",
         with(entry("a", "A", when), set(verification(true, {}, true, true), you, {})),
         verified,
         {},
         {}},
        {"Gatekeeper not asked",
         with(entry("a", "A", when), set(verification(true, true, true, {}), you, {})),
         verified,
         {},
         {}},
        {"Gatekeeper refused",
         with(entry("a", "A", when), set(verification(true, true, true, false), you, {})),
         unverified,
         {},
         {}},
        {"another developer",
         with(entry("a", "A", when), set(verification(true, false, true, true), you, {})),
         unverified,
         {},
         {}},
        {"a broken signature",
         with(entry("a", "A", when), set(verification(false, {}, true, {}), you, {})),
         unverified,
         {},
         {}},
        {"no verification", entry("a", "A", when), {}, {}, {}},
        {"automatic with a note",
         with(entry("a", "A", when, O::DataBackedUp{}, Kind::data),
              set({}, HistoryEntry::Trigger::automatic, "Kept no data")),
         {},
         automatic,
         noted},
        {"a failure hides them all",
         with(entry("a", "A", when, O::Failed{"No"}),
              set(verification(true, true, true, true), HistoryEntry::Trigger::automatic, "Kept no data")),
         {},
         {},
         {}},
        {"a tool's note is no glyph",
         with(entry("t", "T", when, O::Updated{}, Kind::tool), set({}, you, "Kept no data")),
         {},
         {},
         {}},
    };
    const QDateTime now = utc(2026, 3, 10, 15, 0);
    // No locator is needed, since this test asks for marks and not for where an app is.
    HistoryRowPresenter rows(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryRowPresenter::verificationGlyph(c.entry), c.verification);
        EXPECT_EQ(HistoryRowPresenter::noteGlyph(c.entry), c.note);
        // The finished row holds a plain Glyph, so a missing mark is a default one there, and
        // value_or brings the expectation into the same form. Reading it from the row covers the
        // failure case, where the trigger is automatic but nothing may show.
        EXPECT_EQ(rows.row(c.entry, now, QLocale("en_US"), QTimeZone::utc()).trigger, c.trigger.value_or(Glyph{}));
    }
}

TEST_F(HistoryRow, EveryTriggerButTheUsersHasItsMark)
{
    // Two triggers share the circling arrows and differ in their words alone, so the text has to
    // be compared along with the symbol. The security mark is the one in the accent colour.
    const struct Case {
        HistoryEntry::Trigger trigger;
        std::optional<Glyph> mark;
    } cases[] = {
        {HistoryEntry::Trigger::you, {}},
        {HistoryEntry::Trigger::automatic,
         Glyph{"arrow.triangle.2.circlepath", "Quillmoss did this on its own", "inkFaint", {}}},
        {HistoryEntry::Trigger::security,
         Glyph{"checkmark.shield", "Critical update, installed right away", "accent", {}}},
        {HistoryEntry::Trigger::onQuit,
         Glyph{"arrow.triangle.2.circlepath", "Updated when the app quit", "inkFaint", {}}},
        {HistoryEntry::Trigger::quietHours, Glyph{"moon", "Updated during quiet hours", "inkFaint", {}}},
    };
    for (const Case &c : cases) {
        // Names the trigger in a failure message, as the table has no separate case names.
        SCOPED_TRACE(rawValue(c.trigger).toStdString());
        EXPECT_EQ(HistoryRowPresenter::triggerMark(
                      with(entry("a", "A", when), [&](HistoryEntry &e) { e.trigger = c.trigger; })),
                  c.mark);
    }
}

TEST_F(HistoryRow, TheDetailLineSpellsTheEntryOut)
{
    // Builds tool entries that differ in the old version and the outcome; source and target are
    // the same for both uses.
    const auto tool = [&](const QString &from, O::Value outcome) {
        return with(entry("homebrew:wget", "wget", when, outcome, Kind::tool), [&](HistoryEntry &e) {
            e.source = "Homebrew";
            e.from = from;
            e.to = "1.3";
        });
    };
    // The parts are source, versions, then the note or the failure reason. An empty old version
    // drops the arrow, giving "1.3" alone, but an empty target keeps it, and an empty reason keeps
    // its separator, hence "Sparkle · 1.0 →  · ". Data leaves out the source and the old version.
    // A move has just its note behind a fixed lead-in, which stays even when there is no note; the
    // page does not unfold such a move on a click.
    const struct Case {
        const char *name;
        HistoryEntry entry;
        QString detail;
    } cases[] = {
        {"a tool update", tool("1.2", O::Updated{}), "Homebrew · 1.2 → 1.3"},
        {"a failed tool update from nothing", tool("", O::Failed{"Network down"}), "Homebrew · 1.3 · Network down"},
        {"an app with a note", with(entry("a", "A", when), [](HistoryEntry &e) { e.note = "Data kept"; }),
         "Sparkle · 1.0 → 2.0 · Data kept"},
        {"an empty target keeps its place",
         with(entry("a", "A", when, O::Failed{""}), [](HistoryEntry &e) { e.to.clear(); }), "Sparkle · 1.0 →  · "},
        {"a known source", with(entry("a", "A", when, O::RolledBack{}), [](HistoryEntry &e) { e.source = "Rollback"; }),
         "Rollback · 1.0 → 2.0"},
        {"data", with(entry("a", "A", when, O::DataBackedUp{}, Kind::data), [](HistoryEntry &e) { e.note = "Big"; }),
         "2.0 · Big"},
        {"a move with a note",
         with(entry("import", "Move", when, O::Imported{1, 3}, Kind::move),
              [](HistoryEntry &e) { e.note = "Zed, Yak"; }),
         "Not installed: Zed, Yak"},
        {"a move without one", entry("export", "Move", when, O::Exported{2}, Kind::move), "Not installed: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryRowPresenter::detailLine(c.entry), c.detail);
    }
}

// Where the app is now: its stored path while something is there, else the workspace's answer,
// which comes in later; an app found nowhere is "Removed", a tool never is.
TEST_F(HistoryRow, AnAppFoundNowhereIsRemovedAndTheWorkspaceFindsOneThatMoved)
{
    // The fixture's locator searches the applications folder under this root, so the bundle built
    // here can be found by its identifier.
    const QString applications = systemRoot() + "/Applications";
    ASSERT_TRUE(QDir().mkpath(applications));
    const QString moved = AppBundleBuilder("Moved").identifier("com.moved").build(applications);
    // Built outside the applications folder, so the path stored in the entry is what leads to it.
    const QString stored = AppBundleBuilder("Stored").identifier("com.stored").build(testRoot());
    const auto at = [](const QString &path) {
        return [path](HistoryEntry &e) { e.appPath = QUrl::fromLocalFile(path); };
    };
    // Nothing is built at this path and no bundle has this identifier, so both ways of finding the
    // app fail.
    const HistoryEntry gone = with(entry("com.gone", "Gone", when), at(testRoot() + "/Gone.app"));
    // The stored path leads nowhere, but a bundle with the same identifier stands in the
    // applications folder.
    const HistoryEntry movedApp = with(entry("com.moved", "Moved", when), at(testRoot() + "/Old/Moved.app"));
    const HistoryEntry storedApp = with(entry("com.stored", "Stored", when), at(stored));
    const HistoryEntry goneTool = with(entry("npm:x", "x", when, O::Updated{}, Kind::tool), at(testRoot() + "/x"));
    // Carries no path and shares its id with the missing app, so it must come out as removed too.
    const HistoryEntry goneData = entry("com.gone", "Gone", when, O::DataBackedUp{}, Kind::data);
    const HistoryEntry move = entry("export", "Move", when, O::Exported{1}, Kind::move);

    HistoryRowPresenter rows(locator);
    rows.locate({gone, movedApp, storedApp, goneTool, goneData, move});
    // The answers arrive through the event loop, which qWaitFor keeps running. Without this wait
    // the moved app could still be without a location below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.locating(); }));
    // The tool has a stored path with nothing there and still is not removed. The move shows a
    // fixed title instead of its entry's name, "Move". The placeholder symbol follows the kind of
    // entry and is filled in even when the app was found and has an icon path.
    const struct Case {
        const char *name;
        HistoryEntry entry;
        std::optional<QString> url;
        QString title;
        bool removed;
        QString symbol;
    } cases[] = {
        {"an app found nowhere", gone, {}, "Gone", true, "app.dashed"},
        {"data of it", goneData, {}, "Gone", true, "app.dashed"},
        {"an app that moved", movedApp, moved, "Moved", false, "app.dashed"},
        {"an app where it was", storedApp, stored, "Stored", false, "app.dashed"},
        {"a tool", goneTool, {}, "x", false, "terminal"},
        {"a move", move, {}, "Move to a new Mac", false, "laptopcomputer.and.arrow.down"},
    };
    const QDateTime now = utc(2026, 3, 10, 15, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows.appURL(c.entry), c.url);
        const HistoryLine row = rows.row(c.entry, now, QLocale("en_US"), QTimeZone::utc());
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.removed, c.removed);
        // The row uses an empty string where appURL returns no value.
        EXPECT_EQ(row.iconPath, c.url.value_or(QString()));
        EXPECT_EQ(row.placeholderSymbol, c.symbol);
        EXPECT_EQ(row.time, "9:30\u202FAM");
    }
}

} // namespace
} // namespace quillmoss::test
