/*
 * Checks how an app report's facts are derived from an app record, its history and the system
 * facts. Small builders make one installed app at 2.1, an optional offer of 2.2 and history
 * entries, and each test varies only the fields it is about. The results go through
 * ReportHistory::suggested, which picks a kind, and AppReport::collect, which fills the report.
 * Machine, macOS version and locale are passed in, and the tests share no mutable state.
 */
#include "history/HistoryEntry.h"
#include "platform/SystemFacts.h"
#include "ui/menubar/AppReport.h"
#include "ui/menubar/ReportHistory.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace quillmoss;
using Status = QuillmossModel::AppStatus;

namespace {

// Both the record and its own history entries carry this id. An entry under a different id has to
// be ignored, which one case below relies on.
const QString notebook = QStringLiteral("com.example.notebook");

// Every entry gets a fresh UUID, so two entries in one list stay distinct. No time is set here:
// the cases express age by position alone, newest first.
HistoryEntry entry(const QString &id, HistoryEntry::Outcome::Value outcome,
                   HistoryEntry::Kind kind = HistoryEntry::Kind::app)
{
    HistoryEntry made;
    made.id = QUuid::createUuid();
    made.kind = kind;
    made.itemID = id;
    made.outcome.value = std::move(outcome);
    return made;
}

HistoryEntry failed(const QString &id, const char *reason)
{
    return entry(id, HistoryEntry::Outcome::Failed{QString::fromUtf8(reason)});
}

// The app's own source stays Sparkle whatever the offer's `via` says. A case that passes a
// Homebrew offer and expects "Homebrew" therefore shows that the offer decides.
AppRecord record(std::optional<AvailableUpdate> update = std::nullopt)
{
    AppRecord made;
    made.app.bundleIdentifier = notebook;
    made.app.name = QStringLiteral("Notebook");
    made.app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/Notebook.app"));
    made.app.shortVersion = QStringLiteral("2.1");
    made.app.source = UpdateSource::sparkle;
    made.update = std::move(update);
    return made;
}

// Leaves the build version and both addresses unset, so the plain offer reads "2.2" with no
// parentheses.
AvailableUpdate update(UpdateSource via = UpdateSource::sparkle)
{
    AvailableUpdate made;
    made.shortVersion = QStringLiteral("2.2");
    made.via = via;
    return made;
}

SystemFacts intelMac(const char *version = "15.0")
{
    SystemFacts facts;
    facts.setMacOSVersion(QString::fromLatin1(version));
    facts.setMachine(QStringLiteral("x86_64"));
    return facts;
}

TEST(ReportKindSuggested, TheNewestOwnEntryDecidesThenTheStatusAndTheOffer)
{
    // Same offer and status as the cases that expect `wrong`; only `updatedBy` differs, and that
    // alone turns the suggestion into `missed`.
    AppRecord setapp = record(update());
    setapp.app.updatedBy = QStringLiteral("Setapp");
    const struct {
        const char *label;
        AppRecord record;
        // Newest first. With {Updated, Failed} the success is met first, so the kind falls through
        // to the status and offer, and lastError is empty. With {DataBackedUp of kind data,
        // Failed} the data entry is passed over and "Disk full" is found.
        QList<HistoryEntry> entries;
        Status status;
        ReportKind expected;
        const char *lastError;
    } cases[] = {
        {"a failure behind a newer data entry",
         record(update()),
         {entry(notebook, HistoryEntry::Outcome::DataBackedUp{}, HistoryEntry::Kind::data),
          failed(notebook, "Disk full")},
         Status::behind,
         ReportKind::failed,
         "Disk full"},
        {"a newer success hides an older failure",
         record(update()),
         {entry(notebook, HistoryEntry::Outcome::Updated{}), failed(notebook, "Disk full")},
         Status::behind,
         ReportKind::wrong,
         ""},
        {"another app's failure counts for nothing",
         record(update()),
         {failed(QStringLiteral("com.example.other"), "Nope")},
         Status::behind,
         ReportKind::wrong,
         ""},
        {"not tracked", record(), {}, Status::notTracked, ReportKind::support, ""},
        {"Setapp with an update", setapp, {}, Status::behind, ReportKind::missed, ""},
        {"no update", record(), {}, Status::upToDate, ReportKind::missed, ""},
        {"a failure wins over not tracked",
         record(),
         {failed(notebook, "Gone")},
         Status::notTracked,
         ReportKind::failed,
         "Gone"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ReportHistory::suggested(c.record, c.entries, c.status), c.expected);
        // The kind is fixed to `missed` for every case, so lastError can only follow the entries
        // and not the expected kind.
        const AppReport report =
            AppReport::collect(c.record, ReportKind::missed, c.entries, intelMac(), QLocale(QLocale::English));
        EXPECT_EQ(report.lastError, QString::fromUtf8(c.lastError));
    }
}

TEST(AppReportCollect, ShownLatestSourceAndAddressFollowTheOfferOrTheApp)
{
    // The token is joined to the source name, giving "Homebrew · foo", and the build goes in
    // parentheses after the version, giving "2.2 (220)".
    AvailableUpdate brew = update(UpdateSource::homebrew);
    brew.homebrewToken = QStringLiteral("foo");
    brew.buildVersion = QStringLiteral("220");
    AvailableUpdate notes = update(UpdateSource::github);
    notes.releaseNotesURL = QUrl(QStringLiteral("https://example.com/notes"));
    // Copied from `notes`, so both addresses are set. Expecting the zip proves that the download
    // goes before the release notes.
    AvailableUpdate download = notes;
    download.downloadURL = QUrl(QStringLiteral("https://example.com/Notebook.zip"));
    // The source is unknown here too, so "couldn't check" also shows that a failed check outranks
    // "not supported".
    AppRecord checkFailed = record();
    checkFailed.checkFailed = true;
    checkFailed.app.source = UpdateSource::unknown;
    AppRecord unknown = record();
    unknown.app.source = UpdateSource::unknown;
    AppRecord itself = record();
    itself.app.source = UpdateSource::selfUpdating;
    // Without an offer the address comes from the app itself, here its feed.
    AppRecord withFeed = record();
    withFeed.app.feedURL = QUrl(QStringLiteral("https://example.com/appcast.xml"));
    AppRecord electron = record(update(UpdateSource::electronFeed));
    const struct {
        const char *label;
        AppRecord record;
        const char *shownLatest;
        const char *source;
        const char *sourceURL;
    } cases[] = {
        {"Homebrew with a token and a build", record(brew), "2.2 (220)", "Homebrew · foo", ""},
        {"release notes only", record(notes), "2.2", "GitHub", "https://example.com/notes"},
        {"the download comes first", record(download), "2.2", "GitHub", "https://example.com/Notebook.zip"},
        {"no update, check failed", checkFailed, "couldn't check", "Manual", ""},
        {"no update, unknown source", unknown, "not supported", "Manual", ""},
        {"no update, updates itself", itself, "managed outside Quillmoss", "Its own updater", ""},
        {"no update, the feed", withFeed, "up to date", "Sparkle", "https://example.com/appcast.xml"},
        {"an Electron feed", electron, "2.2", "Its own updater", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const AppReport report =
            AppReport::collect(c.record, ReportKind::wrong, {}, intelMac(), QLocale(QLocale::English));
        // The expected texts are read as UTF-8 because the source label holds "·", which is more
        // than one byte.
        EXPECT_EQ(report.shownLatest, QString::fromUtf8(c.shownLatest));
        EXPECT_EQ(report.source, QString::fromUtf8(c.source));
        EXPECT_EQ(report.sourceURL, QString::fromUtf8(c.sourceURL));
    }
}

TEST(AppReportCollect, FactRowsShowSevenFactsWithoutKindLanguageNoteOrAddress)
{
    AppRecord built = record();
    built.app.buildVersion = QStringLiteral("2100");
    // Starts from the Intel facts and replaces the machine, so "arm64" alone accounts for "Apple
    // silicon" in the Mac row.
    SystemFacts silicon = intelMac("15.0");
    silicon.setMachine(QStringLiteral("arm64"));
    // The German locale may change only the language, to "de_DE". The row labels below are still
    // expected in English.
    AppReport report =
        AppReport::collect(built, ReportKind::failed, {}, silicon, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(report.kind, QStringLiteral("failed"));
    EXPECT_EQ(report.macOS, QStringLiteral("15.0.0"));
    EXPECT_EQ(report.language, QStringLiteral("de_DE"));
    EXPECT_TRUE(report.note.isEmpty());
    EXPECT_TRUE(report.email.isEmpty());
    // Filled in after collecting, which leaves both empty. The comparison of the whole list then
    // fails if either one turns up in a row.
    report.note = QStringLiteral("secret note");
    report.email = QStringLiteral("a@b.cc");
    // Order counts, since whole lists are compared. An empty last error shows as a dash, and the
    // version is taken from the report so that the test holds across releases.
    const QList<AppReport::FactRow> expected{
        {QStringLiteral("App"), QStringLiteral("Notebook · com.example.notebook")},
        {QStringLiteral("Installed"), QStringLiteral("2.1 (2100)")},
        {QStringLiteral("Quillmoss showed"), QStringLiteral("up to date")},
        {QStringLiteral("Source"), QStringLiteral("Sparkle")},
        {QStringLiteral("Last error"), QStringLiteral("—")},
        {QStringLiteral("Mac"), QStringLiteral("macOS 15.0.0 · Apple silicon")},
        {QStringLiteral("Quillmoss"), report.appVersion},
    };
    EXPECT_EQ(report.factRows(), expected);

    // Row 1 is "Installed". Without a build version it has no parentheses.
    const AppReport plain = AppReport::collect(record(), ReportKind::failed, {}, silicon, QLocale(QLocale::English));
    EXPECT_EQ(plain.factRows().at(1).value, QStringLiteral("2.1"));
}

} // namespace
