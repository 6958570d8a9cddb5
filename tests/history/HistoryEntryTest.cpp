#include "history/HistoryEntry.h"
#include "support/Printers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

using Outcome = HistoryEntry::Outcome;

// 2025-03-14T09:26:53Z
constexpr double march14 = 763'637'213;

HistoryEntry sampleEntry(Outcome outcome)
{
    HistoryEntry entry;
    entry.id = QUuid::fromString(u"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"_s);
    entry.date = Timestamp{march14};
    entry.kind = HistoryEntry::Kind::app;
    entry.itemID = u"com.example.app"_s;
    entry.name = u"Example"_s;
    entry.from = u"1.0"_s;
    entry.to = u"2.0"_s;
    entry.source = u"Homebrew"_s;
    entry.trigger = HistoryEntry::Trigger::you;
    entry.outcome = std::move(outcome);
    return entry;
}

QByteArray goldenWithOutcome(const char *outcome)
{
    return QByteArray(R"({"date":"2025-03-14T09:26:53Z","from":"1.0","id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",)"
                      R"("itemID":"com.example.app","kind":"app","name":"Example","outcome":)")
           + outcome + R"(,"source":"Homebrew","to":"2.0","trigger":"you"})";
}

QByteArray encodeOne(const HistoryEntry &entry)
{
    const std::optional<QByteArray> file = encodeHistoryFile({entry});
    if (!file || file->size() < 2)
        return {};
    return file->mid(1, file->size() - 2);
}

Result<HistoryEntry, DecodeError> decodeOne(const QByteArray &json)
{
    return decodeRecord(json, decodeHistoryEntry, JsonDateForm::Iso8601);
}

TEST(HistoryEntry, EveryOutcomeRoundTripsByteForByte)
{
    const struct {
        Outcome outcome;
        const char *json;
    } cases[] = {
        {{Outcome::Updated{}}, R"({"updated":{}})"},
        {{Outcome::Failed{u"Disk \"Macintosh HD\" is full"_s}}, R"({"failed":{"_0":"Disk \"Macintosh HD\" is full"}})"},
        {{Outcome::Failed{QString()}}, R"({"failed":{"_0":""}})"},
        {{Outcome::RolledBack{}}, R"({"rolledBack":{}})"},
        {{Outcome::Installed{}}, R"({"installed":{}})"},
        {{Outcome::Exported{12}}, R"({"exported":{"_0":12}})"},
        {{Outcome::Imported{3, 5}}, R"({"imported":{"installed":3,"of":5}})"},
        {{Outcome::DataBackedUp{}}, R"({"dataBackedUp":{}})"},
        {{Outcome::DataRestored{Timestamp{march14 - 86400}}}, R"({"dataRestored":{"from":"2025-03-13T09:26:53Z"}})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const HistoryEntry entry = sampleEntry(c.outcome);
        const QByteArray golden = goldenWithOutcome(c.json);
        EXPECT_EQ(encodeOne(entry), golden);
        const Result<HistoryEntry, DecodeError> read = decodeOne(golden);
        ASSERT_TRUE(read) << read.error().message().toStdString();
        EXPECT_EQ(*read, entry);
        EXPECT_EQ(encodeOne(*read), golden);
    }
}

TEST(HistoryEntry, OptionalMembersAreWrittenOnlyWhenPresentWithSlashesEscaped)
{
    HistoryEntry entry = sampleEntry({Outcome::Updated{}});
    entry.appPath = QUrl::fromLocalFile(u"/Applications/Example App.app"_s);
    UpdateVerification verification;
    verification.signatureValid = true;
    verification.sameBundleID = true;
    verification.sameDeveloper = false;
    verification.teamID = u"ABCDE12345"_s;
    verification.downloadURL = QUrl(u"https://example.com/dl/Example.zip"_s);
    entry.verification = verification;
    entry.note = u"from 1/2"_s;

    const QByteArray golden =
        R"({"appPath":"file:\/\/\/Applications\/Example%20App.app","date":"2025-03-14T09:26:53Z","from":"1.0",)"
        R"("id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","itemID":"com.example.app","kind":"app","name":"Example",)"
        R"("note":"from 1\/2","outcome":{"updated":{}},"source":"Homebrew","to":"2.0","trigger":"you",)"
        R"("verification":{"downloadURL":"https:\/\/example.com\/dl\/Example.zip","sameBundleID":true,)"
        R"("sameDeveloper":false,"signatureValid":true,"teamID":"ABCDE12345"}})";
    EXPECT_EQ(encodeOne(entry), golden);
    const Result<HistoryEntry, DecodeError> read = decodeOne(golden);
    ASSERT_TRUE(read) << read.error().message().toStdString();
    EXPECT_EQ(*read, entry);

    // A null note reads as none and is left out again.
    QByteArray withNullNote = goldenWithOutcome(R"({"updated":{}})");
    withNullNote.insert(1, R"("note":null,)");
    const Result<HistoryEntry, DecodeError> noNote = decodeOne(withNullNote);
    ASSERT_TRUE(noNote);
    EXPECT_FALSE(noNote->note);
    EXPECT_EQ(encodeOne(*noNote), goldenWithOutcome(R"({"updated":{}})"));
}

TEST(HistoryEntry, OutcomeNeedsExactlyOneKnownCaseHoldingAnObject)
{
    const struct {
        const char *outcome;
        std::optional<Outcome> expected; // nothing: the entry is unreadable
    } cases[] = {
        {R"({})", std::nullopt},
        {R"({"updated":{},"rolledBack":{}})", std::nullopt},
        {R"({"updated":{},"somethingNew":{"x":1}})", Outcome{Outcome::Updated{}}},
        {R"({"rolledBack":{"unexpected":true}})", Outcome{Outcome::RolledBack{}}},
        {R"({"updated":null})", std::nullopt},
        {R"({"updated":true})", std::nullopt},
        {R"({"failed":{}})", std::nullopt},
        {R"({"failed":{"_0":3}})", std::nullopt},
        {R"({"exported":{"_0":1.5}})", std::nullopt},
        {R"({"exported":{"_0":"4"}})", std::nullopt},
        {R"({"imported":{"installed":2}})", std::nullopt},
        {R"({"imported":{"installed":2,"of":4,"extra":"x"}})", Outcome{Outcome::Imported{2, 4}}},
        {R"({"dataRestored":{"from":"yesterday"}})", std::nullopt},
        {R"("updated")", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.outcome);
        const Result<HistoryEntry, DecodeError> read = decodeOne(goldenWithOutcome(c.outcome));
        ASSERT_EQ(bool(read), c.expected.has_value());
        if (read) {
            EXPECT_EQ(read->outcome, *c.expected);
        }
    }
}

TEST(HistoryEntry, MalformedMembersMakeTheEntryUnreadable)
{
    const QByteArray golden = goldenWithOutcome(R"({"updated":{}})");
    const struct {
        const char *what;
        QByteArray from;
        QByteArray to;
    } cases[] = {
        {"kind in the wrong case", R"("kind":"app")", R"("kind":"App")"},
        {"unknown trigger", R"("trigger":"you")", R"("trigger":"scheduled")"},
        {"id with braces", R"("id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0")",
         R"("id":"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")"},
        {"id that is no UUID", R"("id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0")",
         R"("id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1FZ")"},
        {"date as a number", R"("date":"2025-03-14T09:26:53Z")", R"("date":763637213)"},
        {"date with a fraction", R"("date":"2025-03-14T09:26:53Z")", R"("date":"2025-03-14T09:26:53.000Z")"},
        {"date with an offset", R"("date":"2025-03-14T09:26:53Z")", R"("date":"2025-03-14T10:26:53+01:00")"},
        {"missing name", R"("name":"Example",)", ""},
        {"null source", R"("source":"Homebrew")", R"("source":null)"},
        {"appPath that is no URL", R"("date")", R"("appPath":"not a url","date")"},
        {"verification without its required flags", R"("date")", R"("verification":{"signatureValid":true},"date")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray json = golden;
        json.replace(c.from, c.to);
        EXPECT_FALSE(decodeOne(json));
    }
}

TEST(HistoryEntry, ReadsLowerCaseIdsUnescapedSlashesAndEmptyVersions)
{
    QByteArray json = goldenWithOutcome(R"({"exported":{"_0":7}})");
    json.replace("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    json.replace(R"("from":"1.0")", R"("from":"","appPath":"file:///Applications/Example.app")");
    json.replace(R"("to":"2.0")", R"("to":"")");
    const Result<HistoryEntry, DecodeError> read = decodeOne(json);
    ASSERT_TRUE(read) << read.error().message().toStdString();
    EXPECT_EQ(read->id, QUuid::fromString(u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"_s));
    EXPECT_EQ(read->appPath, QUrl(u"file:///Applications/Example.app"_s));
    EXPECT_TRUE(read->from.isEmpty());
    EXPECT_TRUE(read->to.isEmpty());
}

TEST(HistoryEntry, DatesAreCutToTheWholeSecond)
{
    const HistoryEntry entry = sampleEntry({Outcome::Updated{}});
    HistoryEntry fractional = entry;
    fractional.date = Timestamp{march14 + 0.75};
    const QByteArray bytes = encodeOne(fractional);
    EXPECT_EQ(bytes, encodeOne(entry));
    const Result<HistoryEntry, DecodeError> read = decodeOne(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->date, Timestamp{march14});
}

TEST(HistoryEntry, FileIsACompactArrayAndRefusesDatesWithoutTextForm)
{
    EXPECT_EQ(encodeHistoryFile({}), QByteArray("[]"));
    const HistoryEntry first = sampleEntry({Outcome::Updated{}});
    const QByteArray one = encodeOne(first);
    EXPECT_EQ(encodeHistoryFile({first, first}), "[" + one + "," + one + "]");

    HistoryEntry broken = first;
    broken.date = Timestamp{std::numeric_limits<double>::infinity()};
    EXPECT_FALSE(encodeHistoryFile({first, broken}));
    HistoryEntry brokenRestore =
        sampleEntry({Outcome::DataRestored{Timestamp{std::numeric_limits<double>::quiet_NaN()}}});
    EXPECT_FALSE(encodeHistoryFile({brokenRestore}));
}

} // namespace
