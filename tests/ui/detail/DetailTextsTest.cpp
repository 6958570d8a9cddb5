/*
 * Pins the wording and precedence of the detail sheet's header texts and status lines. The
 * functions under test take an `AppRecord`, which describes the app and its update, and a
 * `DetailContext`, which adds the user's choices, the history and the release notes as read. The
 * helpers build a plain up-to-date app, an ordinary update and a context with a fixed year, and
 * the cases change a few fields from there. Many rows set several conditions at once, because the
 * order in which rules win is the main thing being checked.
 */
#include "records/AppRecord.h"
#include "ui/detail/DetailFactChips.h"
#include "ui/detail/DetailHeaderTexts.h"
#include "ui/detail/DetailStatusLines.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;

namespace {

// One item more than the status lines show, so the cut after three is visible.
const QString notesOf4 = QStringLiteral("<ul><li>One</li><li>Two</li><li>Three</li><li>Four</li></ul>");
// Those notes as read.
const QStringList linesOf4{"One", "Two", "Three", "Four"};
// Sentences used as expected values are kept here in full, typographic apostrophes included, since
// the comparison is exact.
const QString checkFailed =
    QStringLiteral("Its update source didn’t answer on the last check. Quillmoss will try again next time.");
const QString excluded = QStringLiteral("Updates are excluded. You can restore this app anytime.");
const QString rosetta =
    QStringLiteral("Built for Intel, so it runs through Rosetta. Apple is phasing Rosetta out, so check whether the "
                   "developer offers an Apple silicon version.");
const QString onSchedule = QStringLiteral("Quillmoss checks it on schedule.");
const QString latest = QStringLiteral("On the latest recognized version.");
// Expected in two places, as the help of the "Major" tag and as a status line, so both have to
// keep the same sentence.
const QString majorTip = QStringLiteral("A new major version. How the app works, or its license, may change.");

// The source is a parameter because it alone can decide the status word: an unknown source reads
// "Can’t update yet" and a self-updating one "Updates itself".
AppRecord installed(const QString &version = QStringLiteral("1.0"), UpdateSource source = UpdateSource::sparkle)
{
    AppRecord record;
    record.app.bundleIdentifier = QStringLiteral("com.example.App");
    record.app.name = QStringLiteral("App");
    record.app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/App.app"));
    record.app.shortVersion = version;
    record.app.source = source;
    return record;
}

// Has a download address, which makes it an update the program can install. Cases that need a
// manual update reset the address.
AvailableUpdate offered(const QString &version = QStringLiteral("1.1"))
{
    AvailableUpdate update;
    update.shortVersion = version;
    update.downloadURL = QUrl(QStringLiteral("https://example.com/dl/App.zip"));
    update.via = UpdateSource::sparkle;
    return update;
}

// The installed version is 1.0, so the default 1.1 is a minor step, while 2.0 or 3.0 counts as a
// major one.
AppRecord withUpdate(const AvailableUpdate &update = offered())
{
    AppRecord record = installed();
    record.update = update;
    return record;
}

// Outcome comes before verification here, and the kind is left at its default.
HistoryEntry entry(const QString &to, QDate day,
                   HistoryEntry::Outcome::Value outcome = HistoryEntry::Outcome::Updated{},
                   std::optional<UpdateVerification> verification = std::nullopt)
{
    HistoryEntry made;
    made.itemID = QStringLiteral("com.example.App");
    made.to = to;
    made.date = Timestamp::fromDateTime(QDateTime(day, QTime(12, 0), QTimeZone::utc()));
    made.outcome.value = std::move(outcome);
    made.verification = std::move(verification);
    return made;
}

// Base for `otherDeveloper`, which changes a single field so that the resulting warning line has
// one cause.
UpdateVerification clean()
{
    UpdateVerification verification;
    verification.signatureValid = true;
    verification.sameBundleID = true;
    verification.notarized = true;
    return verification;
}

DetailContext context(std::function<void(DetailContext &)> change = {})
{
    DetailContext made;
    // Fixed so that texts which depend on the current year don't change with the day the tests
    // run.
    made.year = 2026;
    // The default argument is an empty `std::function`, and calling one throws.
    if (change)
        change(made);
    return made;
}

} // namespace

// Rows with two conditions settle the precedence: ignored beats skipped, a security fix beats a
// pre-release, and a self-updating source or a failed check beats the Setapp rule.
TEST(DetailHeaderTexts, StatusWordTakesTheFirstRuleThatHolds)
{
    AppRecord selfUpdating = installed(QStringLiteral("1.0"), UpdateSource::selfUpdating);
    AppRecord failedCheck = installed();
    failedCheck.checkFailed = true;
    AvailableUpdate securityBeta = offered();
    securityBeta.isSecurityFix = true;
    securityBeta.prerelease = true;
    AvailableUpdate beta = offered();
    beta.prerelease = true;
    AvailableUpdate newMajor = offered();
    // Keeps its download address and still gets its own word, apart from the general "Manual
    // update available".
    newMajor.manualReason = ManualReason::newMajorApp;
    AvailableUpdate github = offered();
    // With no address there is nothing to install from, so the status word turns to the manual
    // one.
    github.downloadURL.reset();
    github.via = UpdateSource::github;
    AvailableUpdate betaChannel = offered();
    betaChannel.channel = QStringLiteral("Beta");
    AvailableUpdate stableChannel = offered();
    // Upper case on purpose: the stable channel is recognised in any case and adds no name, giving
    // plain "Update available".
    stableChannel.channel = QStringLiteral("STABLE");
    AppRecord appChannel = withUpdate();
    // The update names no channel here, so the word falls back to the app's own: "Nightly update".
    appChannel.app.channel = QStringLiteral("Nightly");
    // Carries the 1.1 update, yet "Up to date" is expected, because updates for such an app are
    // left to Setapp.
    AppRecord setapp = withUpdate();
    setapp.app.updatedBy = QStringLiteral("Setapp");
    // Copied from `setapp`, so this record and the next still carry the update and the Setapp
    // mark, and each adds the one condition that should win.
    AppRecord setappSelf = setapp;
    setappSelf.app.source = UpdateSource::selfUpdating;
    AppRecord setappFailed = setapp;
    setappFailed.checkFailed = true;

    const struct {
        const char *name;
        AppRecord record;
        DetailContext context;
        QString word;
    } cases[] = {
        {"ignored and skipped", withUpdate(), context([](auto &c) { c.ignored = c.skipped = true; }), "Ignored"},
        {"skipped", withUpdate(), context([](auto &c) { c.skipped = true; }), "Skipped version"},
        {"no source", installed(QStringLiteral("1.0"), UpdateSource::unknown), context(), "Can’t update yet"},
        {"self-updating", selfUpdating, context(), "Updates itself"},
        {"check failed", failedCheck, context(), "Couldn’t check"},
        {"up to date", installed(), context(), "Up to date"},
        {"security and pre-release", withUpdate(securityBeta), context(), "Critical update"},
        {"pre-release", withUpdate(beta), context(), "Beta update"},
        {"new major app", withUpdate(newMajor), context(), "New major version"},
        {"manual", withUpdate(github), context(), "Manual update available"},
        {"update's channel", withUpdate(betaChannel), context(), "Beta update"},
        {"stable channel in any case", withUpdate(stableChannel), context(), "Update available"},
        {"app's channel", appChannel, context(), "Nightly update"},
        {"Setapp with an update", setapp, context(), "Up to date"},
        {"Setapp updating itself", setappSelf, context(), "Updates itself"},
        {"Setapp check failed", setappFailed, context(), "Couldn’t check"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailHeaderTexts::statusWord(c.record, c.context), c.word) << c.name;
}

// Covers when a version change exists, which tags it gets and in what order, and that the wait
// note is passed through from the context.
TEST(DetailHeaderTexts, VersionChangeCarriesItsTagsAndWaitNote)
{
    // From 24.3 to 25.0 the first number rises, but in 2025 it matches the year, so the step isn't
    // tagged "Major".
    AvailableUpdate yearly = offered(QStringLiteral("25.0"));
    AppRecord yearApp = withUpdate(yearly);
    yearApp.app.shortVersion = QStringLiteral("24.3");
    const DetailContext in2025 = context([](auto &c) { c.year = 2025; });
    // Checked first, because the next line dereferences the optional.
    ASSERT_TRUE(DetailHeaderTexts::versionChange(yearApp, in2025));
    EXPECT_TRUE(DetailHeaderTexts::versionChange(yearApp, in2025)->tags.isEmpty());

    AvailableUpdate store = offered(QStringLiteral("3.0"));
    store.via = UpdateSource::macAppStore;
    const std::optional<DetailVersionChange> change =
        DetailHeaderTexts::versionChange(withUpdate(store), context([](auto &c) {
                                             // Needed for the "App Store" tag: the same update
                                             // without it keeps "Major" alone, as the count of one
                                             // below shows.
                                             c.canUpdateInApp = true;
                                             c.autoUpdateNote = QStringLiteral("waits for Wi-Fi");
                                         }));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->installed, "1.0");
    EXPECT_EQ(change->offered, "3.0");
    // Guards the indexing that follows. Going from 1.0 to 3.0 gives "Major" first, then the store
    // tag.
    ASSERT_EQ(change->tags.size(), 2);
    EXPECT_EQ(change->tags[0].text, "Major");
    EXPECT_EQ(change->tags[0].help, majorTip);
    EXPECT_EQ(change->tags[1].text, "App Store");
    EXPECT_EQ(change->waitNote, "waits for Wi-Fi");
    // A store update this program cannot install in place gets no store tag.
    EXPECT_EQ(DetailHeaderTexts::versionChange(withUpdate(store), context())->tags.size(), 1);

    AppRecord setapp = withUpdate();
    setapp.app.updatedBy = QStringLiteral("Setapp");
    // The update is present, but no version change is offered for an app that Setapp keeps up to
    // date.
    EXPECT_FALSE(DetailHeaderTexts::versionChange(setapp, context()));
}

TEST(DetailHeaderTexts, SizeAndReleaseDropWhatIsUnknown)
{
    AvailableUpdate dated = offered();
    dated.publishedAt = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()));
    // The size comes from the context and the date from the update. The year is left off a date in
    // the context's own year.
    EXPECT_EQ(DetailHeaderTexts::sizeAndReleaseText(withUpdate(dated),
                                                    context([](auto &c) { c.sizeText = QStringLiteral("12 MB"); })),
              "12 MB · released Mar 5");
    // An unknown size disappears along with its separator, while an unknown date is worded as
    // "recently" instead of being left out.
    EXPECT_EQ(DetailHeaderTexts::sizeAndReleaseText(withUpdate(), context()), "released recently");
}

TEST(DetailHeaderTexts, SetappNewerVersionAndAutomaticNote)
{
    AppRecord record = installed();
    // No newer version is recorded yet, so there is no text at all.
    EXPECT_FALSE(DetailHeaderTexts::setappNewerText(record));
    // The leading word and the build number in brackets are expected to be stripped, leaving
    // 2.4.1.
    record.managedNewerVersion = QStringLiteral("Version 2.4.1 (88)");
    EXPECT_EQ(DetailHeaderTexts::setappNewerText(record),
              "2.4.1 available from the developer. Setapp ships it when it’s ready.");
    record.managedNewerVersion = QStringLiteral("   ");
    EXPECT_EQ(DetailHeaderTexts::setappNewerText(record),
              "    available from the developer. Setapp ships it when it’s ready.");

    // `manualOnly` is tested together with an autonomy level that has a sentence of its own, which
    // shows that the manual choice wins over the level.
    const struct {
        bool manualOnly;
        AutonomyLevel autonomy;
        QString note;
    } notes[] = {
        {true, AutonomyLevel::securityOnly, "Its updates show here and install when you choose."},
        {false, AutonomyLevel::securityOnly, "Critical updates for it install on their own."},
        {false, AutonomyLevel::everything, "Its updates install on their own, as set in Settings."},
    };
    for (const auto &n : notes) {
        EXPECT_EQ(DetailHeaderTexts::automaticUpdateNote(context([&](auto &c) {
                      c.manualOnly = n.manualOnly;
                      c.autonomy = n.autonomy;
                  })),
                  n.note);
    }
}

// Checks which lines appear, in what order, and two separate limits: three lines of release notes
// and five lines in total. "On the latest recognized version." gives way when a check failed or an
// update is blocked, while the schedule line stays.
TEST(DetailStatusLines, OrderAdditionsAndCap)
{
    // Three conditions at once fix their order: the failed check, then the exclusion, then
    // Rosetta.
    AppRecord ignoredFailing = installed();
    ignoredFailing.checkFailed = true;
    ignoredFailing.needsRosetta = true;
    AvailableUpdate noted = offered(QStringLiteral("1.1"));
    // The markup alone yields no lines. They come from `releaseNoteLines` in the context, so the
    // row that leaves it unset expects an empty list.
    noted.releaseNotesHTML = notesOf4;
    AppRecord upToDateFailed = installed();
    upToDateFailed.checkFailed = true;
    AppRecord blocked = installed();
    // Blocked with no update on the record, so the blocked line replaces "On the latest recognized
    // version."
    blocked.blocked = BlockedUpdate{QStringLiteral("2.0"), std::nullopt, BlockedUpdate::AppleSilicon{}};
    AvailableUpdate threeNotes = offered();
    // Exactly at the limit, so nothing may be cut.
    threeNotes.releaseNotesHTML = QStringLiteral("<p>One</p><p>Two</p><p>Three</p>");

    // The six-line case: a manual major upgrade, blocked, failed at the offered version, Rosetta.
    AvailableUpdate manualMajor = offered(QStringLiteral("2.0"));
    // Without an address the two manual lines appear, and going from 1.0 to 2.0 adds the major
    // one.
    manualMajor.downloadURL.reset();
    manualMajor.via = UpdateSource::github;
    AppRecord sixLines = withUpdate(manualMajor);
    // Adds one line for the blocked 2.1. With the failure, the major tip, the two manual lines and
    // Rosetta that makes six, so Rosetta, being last, is dropped.
    sixLines.blocked = BlockedUpdate{QStringLiteral("2.1"), std::nullopt, BlockedUpdate::AppleSilicon{}};
    sixLines.needsRosetta = true;
    // The failed version must equal the offered 2.0 for the line to appear.
    const QList<HistoryEntry> failedAtOffered{
        entry(QStringLiteral("2.0"), QDate(2026, 2, 1), HistoryEntry::Outcome::Failed{QStringLiteral("disk full")})};

    // Copied from `blocked`, so both lines are due and their order can be checked.
    AppRecord retired = blocked;
    retired.retirement = HomebrewRetirement{QStringLiteral("app"), QStringLiteral("unmaintained")};
    // Taken from the record rather than written out: the row checks where the line stands, not its
    // wording.
    const QString retirement = *retired.retirement->explanation();

    UpdateVerification otherDeveloper = clean();
    otherDeveloper.sameDeveloper = false;

    const struct {
        const char *name;
        AppRecord record;
        DetailContext context;
        QStringList lines;
    } cases[] = {
        {"ignored, check failed, Rosetta",
         ignoredFailing,
         context([](auto &c) { c.ignored = true; }),
         {checkFailed, excluded, rosetta}},
        {"ignored with an update shows its notes",
         withUpdate(noted),
         context([](auto &c) {
             // Excluded apps still show an update's notes: four lines go in, three come out, and
             // the exclusion sentence is absent.
             c.ignored = true;
             c.releaseNoteLines = linesOf4;
         }),
         {"One", "Two", "Three"}},
        {"notes being read show nothing yet", withUpdate(noted), context(), {}},
        {"up to date, check failed", upToDateFailed, context(), {checkFailed, onSchedule}},
        {"blocked without an update", blocked, context(), {blocked.blocked->message(), onSchedule}},
        {"three note lines",
         withUpdate(threeNotes),
         context([](auto &c) {
             c.releaseNoteLines = QStringList{"One", "Two", "Three"};
         }),
         {"One", "Two", "Three"}},
        {"can roll back",
         installed(),
         context([](auto &c) { c.canRollBack = true; }),
         {latest, onSchedule, "A previous rollback backup is stored on disk and available to restore."}},
        {"self-updating",
         installed(QStringLiteral("1.0"), UpdateSource::selfUpdating),
         context(),
         {latest, "It updates itself, or through its own app, so Quillmoss leaves it alone. Nothing to do here."}},
        {"not tracked",
         installed(QStringLiteral("1.0"), UpdateSource::unknown),
         context(),
         {"Quillmoss can’t check this app for updates: it has no update feed of its own, isn’t in Homebrew, and "
          "doesn’t come from the App Store or GitHub.",
          "Ask for support and Quillmoss can learn where its updates come from. Mention where you downloaded it."}},
        {"held after a rollback",
         withUpdate(),
         context([](auto &c) { c.rollbackHeld = true; }),
         {"Rolled back to the installed version. Automatic updates are paused for this app.",
          "Choose Update when you’re ready to move forward again."}},
        {"skipped",
         withUpdate(),
         context([](auto &c) { c.skipped = true; }),
         {"You skipped 1.1. Quillmoss will show the next release as usual."}},
        {"failed at another version",
         withUpdate(),
         context([](auto &c) {
             // The failure was for 1.0.5 while 1.1 is now offered, so it no longer matters and no
             // line is expected.
             c.history = {entry(QStringLiteral("1.0.5"), QDate(2026, 2, 1),
                                HistoryEntry::Outcome::Failed{QStringLiteral("disk full")})};
         }),
         {}},
        {"failure hides an older verification",
         withUpdate(offered(QStringLiteral("1.1"))),
         context([&](auto &c) {
             // Newest first. The failure at the offered 1.1 is reported, and the developer warning
             // from the older 1.0 entry must not appear beside it.
             c.history = {
                 entry(QStringLiteral("1.1"), QDate(2026, 2, 2),
                       HistoryEntry::Outcome::Failed{QStringLiteral("disk full")}),
                 entry(QStringLiteral("1.0"), QDate(2026, 2, 1), HistoryEntry::Outcome::Updated{}, otherDeveloper)};
         }),
         {"Last try didn’t install: disk full"}},
        {"verification not clean",
         installed(),
         context([&](auto &c) {
             // The same warning with no newer failure before it: now its summary leads, ahead of
             // the usual lines.
             c.history = {
                 entry(QStringLiteral("1.0"), QDate(2026, 2, 1), HistoryEntry::Outcome::Updated{}, otherDeveloper)};
         }),
         {otherDeveloper.summary(), latest, onSchedule}},
        {"retirement follows the blocked line",
         retired,
         context(),
         {blocked.blocked->message(), retirement, onSchedule}},
        {"six lines keep five",
         sixLines,
         context([&](auto &c) { c.history = failedAtOffered; }),
         {"Last try didn’t install: disk full", sixLines.blocked->message(), majorTip,
          "A newer release is available, but no safe macOS download was found.",
          "Open the release page to update it manually."}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailStatusLines::statusLines(c.record, c.context), c.lines) << c.name;
    // Called directly, this also returns three of the four notes, so the limit on notes doesn't
    // come from the five-line cap of `statusLines`.
    EXPECT_EQ(
        DetailStatusLines::explanationLines(withUpdate(noted), context([](auto &c) { c.releaseNoteLines = linesOf4; })),
        QStringList({"One", "Two", "Three"}));
}
