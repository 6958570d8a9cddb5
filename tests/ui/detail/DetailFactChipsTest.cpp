/*
 * Feeds hand-built records and contexts to `DetailFactChips` and compares the exact wording it
 * returns for the chips, the recent history line and the download line. `record`, `entry` and
 * `downloaded` build the inputs with ordinary defaults, so a case spells out just what it departs
 * from. `texts` reduces chips to their wording, which lets a table row list plain strings. Rows
 * carry a name that is printed on failure, since the loops would otherwise not show which row
 * broke.
 */
#include "ui/detail/DetailFactChips.h"
#include "FoundationHarness.h"
#include "records/AppRecord.h"

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// Without `offered` the record carries no update, which is the up-to-date case. With it, the
// update has a download address, a source and notes, and the chip cases then alter one field of
// that baseline.
AppRecord record(const QString &installed, std::optional<QString> offered = std::nullopt)
{
    AppRecord made;
    made.app.bundleIdentifier = QStringLiteral("com.example.App");
    made.app.name = QStringLiteral("App");
    made.app.shortVersion = installed;
    made.app.source = UpdateSource::sparkle;
    if (offered) {
        AvailableUpdate update;
        update.shortVersion = *offered;
        update.downloadURL = QUrl(QStringLiteral("https://example.com/dl/App.zip"));
        update.via = UpdateSource::sparkle;
        update.releaseNotesHTML = QStringLiteral("<p>Fixes</p>");
        made.update = update;
    }
    return made;
}

// The defaults describe a successful app update with no verification. Callers list entries newest
// first, because the functions under test are expected to take that order as given.
HistoryEntry entry(const QString &to, QDate day, std::optional<UpdateVerification> verification = std::nullopt,
                   HistoryEntry::Kind kind = HistoryEntry::Kind::app,
                   HistoryEntry::Outcome::Value outcome = HistoryEntry::Outcome::Updated{})
{
    HistoryEntry made;
    made.itemID = QStringLiteral("com.example.App");
    made.kind = kind;
    made.to = to;
    // Noon UTC stays on the same calendar day in zones from UTC-12 to just short of UTC+12, so an
    // expected "Mar 5" doesn't hinge on the machine's time zone.
    made.date = Timestamp::fromDateTime(QDateTime(day, QTime(12, 0), QTimeZone::utc()));
    made.outcome.value = std::move(outcome);
    made.verification = std::move(verification);
    return made;
}

// Sets the two checks that let an entry earn the "Verified" chip. The address is kept as given, so
// cases can pass one with no path or no host.
UpdateVerification downloaded(const QString &url, std::optional<QString> sha256 = std::nullopt,
                              std::optional<QString> checkedBy = std::nullopt)
{
    UpdateVerification verification;
    verification.signatureValid = true;
    verification.sameBundleID = true;
    verification.downloadURL = QUrl(url);
    verification.sha256 = std::move(sha256);
    verification.checkedBy = std::move(checkedBy);
    return verification;
}

// Keeps the order of the chips but drops their icon and info text, so table rows check order and
// wording alone.
QStringList texts(const QList<DetailChip> &chips)
{
    QStringList list;
    for (const DetailChip &chip : chips)
        list.append(chip.text);
    return list;
}

} // namespace

TEST(DetailFactChips, ChipsFollowTheRecordAndSettings)
{
    // The program's own catalogue, for the singular of a count.
    test::FoundationHarness harness({{"appLanguage", "en"}});
    const HistoryEntry verified = entry(QStringLiteral("1.0"), QDate(2026, 2, 1), downloaded("https://e.com/a.zip"));
    AppRecord manual = record(QStringLiteral("1.0"), QStringLiteral("1.1"));
    // The download address is still set, yet a manual reason is enough to take away the check and
    // retention chips; "Verified" stays because it comes from the history.
    manual.update->manualReason = ManualReason::ownInstaller;
    AppRecord admin = record(QStringLiteral("1.0"), QStringLiteral("1.1"));
    // Adds the password chip in front and leaves the two usual chips in place.
    admin.update->caskInstaller = CaskInstaller::scriptAsAdmin;
    AppRecord noNotes = record(QStringLiteral("1.0"), QStringLiteral("1.1"));
    // Markup holding a single space is not an empty string, though it has nothing to show. Three
    // rows share this record and differ in `releaseNoteLines`: an empty list gives "No release
    // notes", while an unset value or a list with a line gives no such chip.
    noNotes.update->releaseNotesHTML = QStringLiteral("<p> </p>");

    // Starts from a default context, so a row's expected "7 days" also pins the default retention.
    const auto with = [](auto change) {
        DetailContext made;
        change(made);
        return made;
    };
    const auto plain = [](DetailContext &) {};
    // Also called by the rollback row, which then sets its own flag: the held update loses its
    // install chips and keeps "Verified".
    const auto history = [&](DetailContext &c) { c.history = {verified}; };

    const struct {
        const char *name;
        AppRecord record;
        DetailContext context;
        QStringList chips;
    } cases[] = {
        {"no update, verified", record(QStringLiteral("1.0")), with(history), {"Verified"}},
        {"no update, no verification", record(QStringLiteral("1.0")), with(plain), {}},
        {"manual update", manual, with(history), {"Verified"}},
        {"held after a rollback",
         record(QStringLiteral("1.0"), QStringLiteral("1.1")),
         with([&](DetailContext &c) {
             history(c);
             c.rollbackHeld = true;
         }),
         {"Verified"}},
        {"password", admin, with(plain), {"Asks for your password", "Checked before install", "7 days"}},
        {"14 days",
         record(QStringLiteral("1.0"), QStringLiteral("1.1")),
         with([](DetailContext &c) { c.rollbackDays = 14; }),
         {"Checked before install", "14 days"}},
        {"30 days",
         record(QStringLiteral("1.0"), QStringLiteral("1.1")),
         with([](DetailContext &c) { c.rollbackDays = 30; }),
         {"Checked before install", "30 days"}},
        {"other windows read 7 days",
         record(QStringLiteral("1.0"), QStringLiteral("1.1")),
         with([](DetailContext &c) { c.rollbackDays = 3; }),
         {"Checked before install", "7 days"}},
        {"notes that clean to nothing",
         noNotes,
         with([](DetailContext &c) { c.releaseNoteLines = QStringList(); }),
         {"Checked before install", "7 days", "No release notes"}},
        // Notes still being read may well say something: no chip says there are none.
        {"notes being read", noNotes, with(plain), {"Checked before install", "7 days"}},
        {"notes read",
         noNotes,
         with([](DetailContext &c) { c.releaseNoteLines = QStringList{"Fixes"}; }),
         {"Checked before install", "7 days"}},
    };
    // EXPECT rather than ASSERT, so one failing row doesn't hide the rest.
    for (const auto &c : cases)
        EXPECT_EQ(texts(DetailFactChips::factChips(c.record, c.context)), c.chips) << c.name;

    // Turning retention off swaps the retention chip for "No rollback" instead of removing it, so
    // the count stays at two.
    DetailContext off;
    off.keepPreviousVersion = false;
    const QList<DetailChip> chips =
        DetailFactChips::factChips(record(QStringLiteral("1.0"), QStringLiteral("1.1")), off);
    // Must stop the test on failure, because the next check reads index 1.
    ASSERT_EQ(chips.size(), 2);
    // Compares the whole chip, including icon, info text and flag, which the table leaves out.
    EXPECT_EQ(chips[1], (DetailChip{"arrow.uturn.backward", "No rollback",
                                    "The previous version is not kept. Rollback is off in Settings.", true}));
    DetailContext fortnight;
    fortnight.rollbackDays = 14;
    EXPECT_EQ(DetailFactChips::factChips(record(QStringLiteral("1.0"), QStringLiteral("1.1")), fortnight)[1].info,
              "The previous version is kept for 14 days, so you can roll back.");
    DetailContext none;
    // Zero is expected to read as one day, in the singular. The chip for 3 days reads "7 days", so
    // chip and note must not be assumed to round alike.
    none.rollbackDays = 0;
    EXPECT_EQ(DetailFactChips::retentionNote(none), "The previous version is kept for 1 day, so you can roll back.");
}

TEST(DetailFactChips, RecentHistoryShowsTheNewestThree)
{
    DetailContext context;
    // An empty history gives no value at all, not a bare "Recent:" label.
    EXPECT_FALSE(DetailFactChips::recentHistoryText(context));
    // Five entries, newest first: 2.1, 2.0 and 1.9 are shown, 1.8 and 1.7 fall away.
    context.history = {entry("2.1", QDate(2026, 3, 5)), entry("2.0", QDate(2026, 2, 2)),
                       entry("1.9", QDate(2026, 1, 7)), entry("1.8", QDate(2025, 12, 1)),
                       entry("1.7", QDate(2025, 11, 1))};
    EXPECT_EQ(DetailFactChips::recentHistoryText(context), "Recent: 2.1 · Mar 5 ← 2.0 · Feb 2 ← 1.9 · Jan 7");
}

// The line is made of host, file name and one proof, joined by dots, and a missing part drops out
// with its separator. Passed-over entries are failures and data backups. The newest entry left
// must then match the installed version: with 0.9 newer than 1.0 and 1.0 installed, there is no
// line, even though an older entry matches.
TEST(DetailFactChips, DownloadDetailsFromTheNewestUsableEntry)
{
    // At 32 characters this is longer than the 12 that are shown, so the cut is visible. The
    // ellipsis follows a short digest such as "abc" too.
    const QString digest = QStringLiteral("0123456789abcdef0123456789abcdef");
    const auto of = [](UpdateVerification verification) {
        return QList<HistoryEntry>{entry(QStringLiteral("1.0"), QDate(2026, 2, 1), verification)};
    };
    const struct {
        const char *name;
        QList<HistoryEntry> history;
        std::optional<QString> details;
    } cases[] = {
        {"host, file and digest", of(downloaded("https://example.com/dl/App.zip", digest)),
         "Downloaded from example.com · App.zip · SHA-256 0123456789ab…"},
        {"empty path", of(downloaded("https://example.com")), "Downloaded from example.com"},
        {"root path", of(downloaded("https://example.com/")), "Downloaded from example.com"},
        {"no host", of(downloaded("file:///tmp/App.zip")), "Downloaded from file:///tmp/App.zip · App.zip"},
        {"digest wins over checker", of(downloaded("https://example.com/App.zip", digest, QStringLiteral("Homebrew"))),
         "Downloaded from example.com · App.zip · SHA-256 0123456789ab…"},
        {"checker without digest",
         of(downloaded("https://example.com/App.zip", std::nullopt, QStringLiteral("Homebrew"))),
         "Downloaded from example.com · App.zip · Checked by Homebrew"},
        {"short digest whole", of(downloaded("https://example.com/App.zip", QStringLiteral("abc"))),
         "Downloaded from example.com · App.zip · SHA-256 abc…"},
        {"failed and data entries passed over",
         {entry("1.1", QDate(2026, 3, 1), std::nullopt, HistoryEntry::Kind::app,
                HistoryEntry::Outcome::Failed{QStringLiteral("no room")}),
          entry("1.0", QDate(2026, 2, 20), std::nullopt, HistoryEntry::Kind::data,
                HistoryEntry::Outcome::DataBackedUp{}),
          entry("1.0", QDate(2026, 2, 1), downloaded("https://example.com/App.zip"))},
         "Downloaded from example.com · App.zip"},
        {"newest usable entry of another version",
         {entry("0.9", QDate(2026, 3, 1), downloaded("https://example.com/Old.zip")),
          entry("1.0", QDate(2026, 2, 1), downloaded("https://example.com/App.zip"))},
         std::nullopt},
        {"no history", {}, std::nullopt},
        {"no download address", of(UpdateVerification{}), std::nullopt},
    };
    for (const auto &c : cases) {
        DetailContext context;
        context.history = c.history;
        // The installed version is 1.0 in all rows, so matching depends on the history alone.
        EXPECT_EQ(DetailFactChips::downloadDetails(record(QStringLiteral("1.0")), context), c.details) << c.name;
    }
}
