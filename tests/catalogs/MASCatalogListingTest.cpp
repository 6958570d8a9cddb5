#include "catalogs/MASCatalog.h"

#include "MASCatalogPrinters.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString asked = u"com.example.App"_s;

QJsonObject listing(const QString &bundleID = asked, const QString &version = u"2.0"_s, QJsonObject extra = {})
{
    extra.insert(u"bundleId"_s, bundleID);
    extra.insert(u"version"_s, version);
    return extra;
}

QByteArray answer(const QJsonArray &results)
{
    return QJsonDocument(QJsonObject{{u"resultCount"_s, results.size()}, {u"results"_s, results}})
        .toJson(QJsonDocument::Compact);
}

MASCatalog::Entry entryWithVersion(const QString &version)
{
    MASCatalog::Entry entry;
    entry.version = version;
    return entry;
}

// The one entry the reader makes of a single result, or none.
std::optional<MASCatalog::Entry> entryOf(const QJsonObject &members)
{
    const MASCatalog::Outcome outcome = MASCatalog::readLookup(answer({listing(asked, u"2.0"_s, members)}), asked);
    if (const auto *entry = std::get_if<MASCatalog::Entry>(&outcome))
        return *entry;
    return std::nullopt;
}

TEST(MASListingReader, TellsFailedFromNoListingAndPicksTheAskedApp)
{
    const struct {
        const char *what;
        QByteArray body;
        MASCatalog::Outcome expected;
    } cases[] = {
        {"an error page", "<html><body>502 Bad Gateway</body></html>", MASCatalog::Failed{}},
        {"an empty body", "", MASCatalog::Failed{}},
        {"a top-level array", "[]", MASCatalog::Failed{}},
        {"an empty object", "{}", MASCatalog::Failed{}},
        {"no results", R"({"resultCount":0})", MASCatalog::Failed{}},
        {"results null", R"({"results":null})", MASCatalog::Failed{}},
        {"results an object", R"({"results":{}})", MASCatalog::Failed{}},
        {"a result that is not an object", R"({"results":[{"bundleId":"com.example.App","version":"1"},"x"]})",
         MASCatalog::Failed{}},
        {"empty results", answer({}), MASCatalog::NoListing{}},
        {"only other apps", answer({listing(u"com.example.Other"_s), listing(u"com.example.App.helper"_s)}),
         MASCatalog::NoListing{}},
        {"a result without a version", answer({QJsonObject{{u"bundleId"_s, asked}}}), MASCatalog::NoListing{}},
        {"a version that is a number", R"({"results":[{"bundleId":"com.example.App","version":2}]})",
         MASCatalog::NoListing{}},
        {"other app first", answer({listing(u"com.example.Other"_s, u"9.0"_s), listing(asked, u"2.0"_s)}),
         entryWithVersion(u"2.0"_s)},
        {"identifier in another case", answer({listing(u"COM.EXAMPLE.app"_s, u"3.1"_s)}), entryWithVersion(u"3.1"_s)},
        {"empty and versionless results passed over",
         answer(
             {QJsonObject{}, QJsonObject{{u"bundleId"_s, asked}}, listing(asked, u"4.0"_s), listing(asked, u"5.0"_s)}),
         entryWithVersion(u"4.0"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MASCatalog::readLookup(c.body, asked), c.expected);
    }
}

TEST(MASListingReader, MacListingReadsEveryField)
{
    const std::optional<MASCatalog::Entry> entry = entryOf({
        {u"kind"_s, u"mac-software"_s},
        {u"trackViewUrl"_s, u"https://apps.example/us/app/example/id497799835?mt=12"_s},
        {u"minimumOsVersion"_s, u"12.0"_s},
        {u"trackId"_s, 497799835},
        {u"fileSizeBytes"_s, u"3145728"_s},
    });

    MASCatalog::Entry expected;
    expected.version = u"2.0"_s;
    expected.productURL = QUrl(u"https://apps.example/us/app/example/id497799835?mt=12"_s);
    expected.minimumOS = u"12.0"_s;
    expected.trackID = 497799835;
    expected.isMacListing = true;
    expected.supportsMac = true;
    expected.fileSize = 3145728;
    EXPECT_EQ(entry, expected);
}

TEST(MASListingReader, MacSupportOfOtherListings)
{
    const struct {
        const char *what;
        QJsonObject members;
        bool isMacListing;
        bool supportsMac;
    } cases[] = {
        {"an iPad app for Apple-silicon Macs",
         {{u"kind"_s, u"software"_s}, {u"supportedDevices"_s, QJsonArray{u"iPad8-8"_s, u"MacDesktop-MacDesktop"_s}}},
         false,
         true},
        {"Mac in the device families",
         {{u"kind"_s, u"software"_s}, {u"deviceFamilies"_s, QJsonArray{u"iphone"_s, u"mac"_s}}},
         false,
         true},
        {"a device family in capitals", {{u"deviceFamilies"_s, QJsonArray{u"Mac"_s}}}, false, false},
        {"devices not all texts", {{u"supportedDevices"_s, QJsonArray{u"MacDesktop-MacDesktop"_s, 4}}}, false, false},
        {"device families not an array", {{u"deviceFamilies"_s, u"mac"_s}}, false, false},
        {"a device only containing the prefix",
         {{u"supportedDevices"_s, QJsonArray{u"iMacDesktop-x"_s}}},
         false,
         false},
        {"an iPhone app",
         {{u"kind"_s, u"software"_s}, {u"supportedDevices"_s, QJsonArray{u"iPhone15-iPhone15"_s}}},
         false,
         false},
        {"a kind in another case", {{u"kind"_s, u"Mac-Software"_s}}, false, false},
        {"a Mac listing without devices", {{u"kind"_s, u"mac-software"_s}}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject members = c.members;
        members.insert(u"minimumOsVersion"_s, u"14.0"_s);
        const std::optional<MASCatalog::Entry> entry = entryOf(members);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->isMacListing, c.isMacListing);
        EXPECT_EQ(entry->supportsMac, c.supportsMac);
        // The minimum system of an iOS listing is an iOS version: never taken for a macOS one.
        EXPECT_EQ(entry->minimumOS, c.isMacListing ? std::optional(u"14.0"_s) : std::nullopt);
    }
}

TEST(MASListingReader, FileSizeFromTextOrNumber)
{
    const struct {
        const char *what;
        QJsonValue value;
        std::optional<qint64> expected;
    } cases[] = {
        {"text", u"123"_s, 123},
        {"number", 123, 123},
        {"number with a fraction", 123.9, 123},
        {"text with a plus", u"+123"_s, 123},
        {"the largest size", u"9223372036854775807"_s, 9223372036854775807LL},
        {"text with a letter", u"12a"_s, std::nullopt},
        {"text with a space", u" 123"_s, std::nullopt},
        {"text with a decimal point", u"12.5"_s, std::nullopt},
        {"a sign alone", u"-"_s, std::nullopt},
        {"empty text", u""_s, std::nullopt},
        {"text past 64 bits", u"9223372036854775808"_s, std::nullopt},
        {"a number past 64 bits", 1e30, std::nullopt},
        {"a flag", true, std::nullopt},
        {"null", QJsonValue(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<MASCatalog::Entry> entry = entryOf({{u"fileSizeBytes"_s, c.value}});
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->fileSize, c.expected);
    }
}

TEST(MASListingReader, TrackIDAndProductURLOnlyWhenWellFormed)
{
    const struct {
        const char *what;
        QJsonObject members;
        std::optional<qint64> trackID;
        std::optional<QUrl> productURL;
    } cases[] = {
        {"both present",
         {{u"trackId"_s, 42}, {u"trackViewUrl"_s, u"https://apps.example/app/id42"_s}},
         42,
         QUrl(u"https://apps.example/app/id42"_s)},
        {"whole number written with a fraction", {{u"trackId"_s, 42.0}}, 42, std::nullopt},
        {"id with a fraction", {{u"trackId"_s, 42.5}}, std::nullopt, std::nullopt},
        {"id as text", {{u"trackId"_s, u"42"_s}}, std::nullopt, std::nullopt},
        {"address with a space", {{u"trackViewUrl"_s, u"https://apps.example/a b"_s}}, std::nullopt, std::nullopt},
        {"empty address", {{u"trackViewUrl"_s, u""_s}}, std::nullopt, std::nullopt},
        {"address not a text", {{u"trackViewUrl"_s, 7}}, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<MASCatalog::Entry> entry = entryOf(c.members);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->trackID, c.trackID);
        EXPECT_EQ(entry->productURL, c.productURL);
    }
}

TEST(MASPageReader, VersionBesideTheReleaseDate)
{
    const struct {
        const char *what;
        QByteArray page;
        std::optional<QString> expected;
    } cases[] = {
        {"after the word Version",
         "<p class=\"whats-new__latest__version\">Version 5.4.1</span>\n    <time "
         "datetime=\"2024-05-01T12:00:00.000Z\">",
         u"5.4.1"_s},
        {"right after a tag", "<span class=\"v\">2.0</span><time datetime=\"2024-05-01\">", u"2.0"_s},
        {"the first of two", ">1.2</span> <time datetime=\"a\"> >3.4</span> <time datetime=\"b\">", u"1.2"_s},
        {"a single number", "<p>Version 5</span> <time datetime=\"2024-05-01\">", std::nullopt},
        {"a trailing dot", "<p>Version 5.1.</span> <time datetime=\"2024-05-01\">", std::nullopt},
        {"no date after it", "<p>Version 5.4</span> <p>", std::nullopt},
        {"a date in single quotes", "<p>Version 5.4</span> <time datetime='2024-05-01'>", std::nullopt},
        {"nothing of the kind", "<html><body>Not found</body></html>", std::nullopt},
        {"not UTF-8", "<p>Version 5.4</span> <time datetime=\"2024\"> \xff\xfe", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MASCatalog::readPageVersion(c.page), c.expected);
    }
}

TEST(MASReaders, AnswerReadOnceItsLimitIsReachedIsUnreadable)
{
    const QByteArray lookup = answer({listing(asked, u"2.0"_s)});
    const QByteArray page = "<p>Version 5.4</span> <time datetime=\"2024-05-01\">";
    for (const ParseLimit &reached : {test::cancelledLimit(), test::deadlineIn(-1ms)}) {
        // Failed, not NoListing: the store may well list the app.
        EXPECT_EQ(MASCatalog::readLookup(lookup, asked, reached), MASCatalog::Outcome(MASCatalog::Failed{}));
        EXPECT_EQ(MASCatalog::readPageVersion(page, reached), std::nullopt);
    }
    EXPECT_EQ(MASCatalog::readLookup(lookup, asked, test::deadlineIn(1h)),
              MASCatalog::Outcome(entryWithVersion(u"2.0"_s)));
    EXPECT_EQ(MASCatalog::readPageVersion(page, test::deadlineIn(1h)), u"5.4"_s);
}

} // namespace
