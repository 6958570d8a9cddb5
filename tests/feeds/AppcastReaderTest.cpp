#include "feeds/AppcastFetcher.h"
#include "feeds/AppcastTestFeeds.h"
#include "feeds/AppcastXMLParser.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"

#include <QDateTime>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;
using quillmoss::test::appcastWith;

namespace {

const QUrl feedURL(QStringLiteral("https://example.com/app/appcast.xml"));

std::vector<RawAppcastItem> read(const QStringList &items)
{
    return AppcastFetcher::parse(appcastWith(items), feedURL);
}

RawAppcastItem readOne(const QString &item)
{
    const auto items = read({item});
    EXPECT_EQ(items.size(), 1u);
    return items.empty() ? RawAppcastItem{} : items.front();
}

QUrl url(const char *text)
{
    return QUrl(QString::fromLatin1(text));
}

TEST(AppcastReader, ReadsEveryFieldOfAnItem)
{
    const RawAppcastItem item = readOne(QStringLiteral(
        "<title>Version 2.0</title>"
        "<sparkle:version> 200 </sparkle:version>"
        "<sparkle:shortVersionString>2.0</sparkle:shortVersionString>"
        "<sparkle:minimumSystemVersion>12.0</sparkle:minimumSystemVersion>"
        "<sparkle:maximumSystemVersion>15.9</sparkle:maximumSystemVersion>"
        "<sparkle:channel>beta</sparkle:channel>"
        "<sparkle:releaseNotesLink>notes/2.0.html</sparkle:releaseNotesLink>"
        "<pubDate>Tue, 10 Jun 2025 14:30:00 +0200</pubDate>"
        "<sparkle:criticalUpdate/>"
        "<sparkle:hardwareRequirements>arm64</sparkle:hardwareRequirements>"
        "<enclosure url=\"https://cdn.example.com/App-2.0.zip\" length=\"1234\" type=\"application/octet-stream\""
        " sparkle:edSignature=\"c2ln\"/>"
        "<sparkle:deltas><enclosure url=\"App-199-200.delta\" sparkle:deltaFrom=\"199\" length=\"55\""
        " sparkle:edSignature=\"ZGVsdGE=\"/></sparkle:deltas>"));
    RawAppcastItem expected;
    expected.version = QStringLiteral("200");
    expected.shortVersion = QStringLiteral("2.0");
    expected.minimumSystemVersion = QStringLiteral("12.0");
    expected.maximumSystemVersion = QStringLiteral("15.9");
    expected.channel = QStringLiteral("beta");
    expected.enclosureURL = url("https://cdn.example.com/App-2.0.zip");
    expected.enclosureLength = 1234;
    expected.edSignature = QStringLiteral("c2ln");
    expected.deltas = {RawDeltaItem{url("https://example.com/app/App-199-200.delta"), QStringLiteral("199"), 55,
                                    QStringLiteral("ZGVsdGE=")}};
    expected.releaseNotesURL = url("https://example.com/app/notes/2.0.html");
    expected.pubDate =
        Timestamp::fromDateTime(QDateTime::fromString(QStringLiteral("2025-06-10T12:30:00Z"), Qt::ISODate));
    expected.isCriticalUpdate = true;
    expected.requiresARM64 = true;
    EXPECT_EQ(item, expected);
}

TEST(AppcastReader, TakesTheFirstMacEnclosureWithAnAddress)
{
    const RawAppcastItem windowsFirst = readOne(QStringLiteral(
        "<enclosure sparkle:os=\"windows\" url=\"https://e.com/win.exe\" length=\"9\" sparkle:version=\"9\"/>"
        "<enclosure url=\"https://e.com/mac.zip\" length=\"10\" sparkle:version=\"10\" edSignature=\"sig\"/>"));
    EXPECT_EQ(windowsFirst.enclosureURL, url("https://e.com/mac.zip"));
    EXPECT_EQ(windowsFirst.enclosureLength, 10);
    EXPECT_EQ(windowsFirst.version, QStringLiteral("10"));
    EXPECT_EQ(windowsFirst.edSignature, QStringLiteral("sig"));

    const RawAppcastItem explicitMac = readOne(QStringLiteral(
        "<enclosure sparkle:os=\" MacOS\n\" url=\"https://e.com/a.zip\"/><enclosure url=\"https://e.com/b.zip\"/>"));
    EXPECT_EQ(explicitMac.enclosureURL, url("https://e.com/a.zip"));

    const RawAppcastItem addressLater =
        readOne(QStringLiteral("<enclosure length=\"5\"/><enclosure url=\"https://e.com/second.zip\"/><enclosure "
                               "url=\"https://e.com/third.zip\"/>"));
    EXPECT_EQ(addressLater.enclosureURL, url("https://e.com/second.zip"));
}

TEST(AppcastReader, RefusesDownloadsOtherThanHttpToAHostWithoutCredentials)
{
    const RawAppcastItem item =
        readOne(QStringLiteral("<enclosure url=\"file:///etc/passwd\"/><enclosure url=\"javascript:alert(1)\"/>"
                               "<enclosure url=\"https://me:secret@e.com/a.zip\"/>"
                               "<enclosure url=\"http://me@e.com/b.zip\"/>"
                               "<enclosure url=\"https://e.com@evil.example/c.zip\"/>"
                               "<enclosure url=\"https:///nohost.zip\"/>"
                               "<enclosure url=\"http://e.com/plain.zip\"/>"
                               "<sparkle:deltas><enclosure url=\"file:///tmp/x.delta\" sparkle:deltaFrom=\"1\"/>"
                               "<enclosure url=\"ftp://e.com/x.delta\" sparkle:deltaFrom=\"2\"/>"
                               "<enclosure url=\"https://me@e.com/y.delta\" sparkle:deltaFrom=\"3\"/>"
                               "<enclosure url=\"https://:secret@e.com/z.delta\" sparkle:deltaFrom=\"4\"/>"
                               "</sparkle:deltas>"));
    EXPECT_EQ(item.enclosureURL, url("http://e.com/plain.zip"));
    EXPECT_TRUE(item.deltas.empty());
}

TEST(AppcastReader, EnclosureAttributesWinOverElements)
{
    for (const QString &item :
         {QStringLiteral("<sparkle:version>100</sparkle:version><enclosure url=\"a.zip\" sparkle:version=\"101\"/>"),
          QStringLiteral("<enclosure url=\"a.zip\" sparkle:version=\"101\"/><sparkle:version>100</sparkle:version>")})
        EXPECT_EQ(readOne(item).version, QStringLiteral("101")) << item.toStdString();

    // Element texts are trimmed, attribute values are kept as written.
    EXPECT_EQ(readOne(QStringLiteral("<sparkle:version>\n  42 </sparkle:version>")).version, QStringLiteral("42"));
    EXPECT_EQ(readOne(QStringLiteral("<enclosure url=\"a.zip\" sparkle:shortVersionString=\" 4.2 \"/>")).shortVersion,
              QStringLiteral(" 4.2 "));
}

TEST(AppcastReader, ReadsOnlyPositiveDecimalLengths)
{
    const struct {
        const char *length;
        std::optional<qint64> expected;
    } cases[] = {
        {"1234", 1234},
        {"+7", 7},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"12 ", std::nullopt},
        {" 12", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"1e3", std::nullopt},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
        {"007", 7},
    };
    for (const auto &c : cases) {
        const RawAppcastItem item =
            readOne(QStringLiteral("<enclosure url=\"a.zip\" length=\"%1\"/>").arg(QString::fromLatin1(c.length)));
        EXPECT_EQ(item.enclosureLength, c.expected) << '"' << c.length << '"';
        EXPECT_EQ(AppcastXMLParser::positiveLength(QString::fromLatin1(c.length)), c.expected) << c.length;
    }
    EXPECT_EQ(AppcastXMLParser::positiveLength(std::nullopt), std::nullopt);
}

TEST(AppcastReader, KeepsDeltasWithAnAddressAndABuild)
{
    const RawAppcastItem item = readOne(
        QStringLiteral("<sparkle:deltas>"
                       "<enclosure url=\"https://e.com/none.delta\" length=\"3\"/>"
                       "<enclosure url=\"https://e.com/plain.delta\" deltaFrom=\"1200\" length=\"0\"/>"
                       "<enclosure sparkle:deltaFrom=\"1100\"/>"
                       "<enclosure sparkle:os=\"windows\" url=\"https://e.com/win.delta\" sparkle:deltaFrom=\"1000\"/>"
                       "<enclosure url=\"https://e.com/prefixed.delta\" sparkle:deltaFrom=\"1234\" edSignature=\"s\"/>"
                       "</sparkle:deltas>"
                       "<enclosure url=\"https://e.com/full.zip\"/>"));
    ASSERT_EQ(item.deltas.size(), 2u);
    EXPECT_EQ(item.deltas[0],
              (RawDeltaItem{url("https://e.com/plain.delta"), QStringLiteral("1200"), std::nullopt, std::nullopt}));
    EXPECT_EQ(item.deltas[1], (RawDeltaItem{url("https://e.com/prefixed.delta"), QStringLiteral("1234"), std::nullopt,
                                            QStringLiteral("s")}));
    // The enclosure after the deltas is the item's own download again.
    EXPECT_EQ(item.enclosureURL, url("https://e.com/full.zip"));
}

TEST(AppcastReader, ReadsDescriptionsFlagsAndLinks)
{
    EXPECT_EQ(readOne(QStringLiteral("<description><![CDATA[  <h1>New</h1><p>Faster</p>\n ]]></description>"))
                  .descriptionHTML,
              QStringLiteral("<h1>New</h1><p>Faster</p>"));
    EXPECT_EQ(readOne(QStringLiteral("<description>  </description>")).descriptionHTML, std::nullopt);
    // Inner tags are elements of their own; only the text after the last one is left.
    EXPECT_EQ(readOne(QStringLiteral("<description>Intro <b>bold</b> tail</description>")).descriptionHTML,
              QStringLiteral("tail"));

    EXPECT_TRUE(
        readOne(QStringLiteral("<sparkle:hardwareRequirements>ARM64</sparkle:hardwareRequirements>")).requiresARM64);
    EXPECT_FALSE(
        readOne(QStringLiteral("<sparkle:hardwareRequirements>x86_64</sparkle:hardwareRequirements>")).requiresARM64);
    EXPECT_TRUE(
        readOne(
            QStringLiteral("<sparkle:tags><criticalUpdate/></sparkle:tags><sparkle:tags>criticalUpdate</sparkle:tags>"))
            .isCriticalUpdate);
    EXPECT_FALSE(readOne(QStringLiteral("<sparkle:tags>criticalupdate</sparkle:tags>")).isCriticalUpdate);
    EXPECT_TRUE(readOne(QStringLiteral("<sparkle:informationalUpdate><sparkle:belowVersion>2</sparkle:belowVersion></"
                                       "sparkle:informationalUpdate>"))
                    .isInformationalUpdate);

    const RawAppcastItem links = readOne(
        QStringLiteral("<sparkle:releaseNotesLink xml:lang=\"en\">https://e.com/en.html</sparkle:releaseNotesLink>"
                       "<releaseNotesLink xml:lang=\"de\">../de.html</releaseNotesLink>"));
    EXPECT_EQ(links.releaseNotesURL, url("https://example.com/de.html"));
    EXPECT_EQ(readOne(QStringLiteral("<sparkle:releaseNotesLink>a.html</sparkle:releaseNotesLink>"
                                     "<sparkle:releaseNotesLink></sparkle:releaseNotesLink>"))
                  .releaseNotesURL,
              std::nullopt);
}

TEST(AppcastReader, ReadsRfc822DatesOnly)
{
    const struct {
        const char *text;
        const char *isoInstant; // nullptr: no date
    } cases[] = {
        {"Tue, 10 Jun 2025 14:30:00 +0200", "2025-06-10T12:30:00Z"},
        {"Mon, 1 Jan 2024 00:00:00 -0530", "2024-01-01T05:30:00Z"},
        {"wed, 05 feb 2025 23:59:59 +0000", "2025-02-05T23:59:59Z"},
        {"2025-06-10T14:30:00Z", nullptr},
        {"Tue, 10 Jun 2025 14:30:00 GMT", nullptr},
        {"Tue, 31 Feb 2025 14:30:00 +0000", nullptr},
        {"Xyz, 10 Jun 2025 14:30:00 +0000", nullptr},
        {"Tue, 10 Jun 2025 25:30:00 +0000", nullptr},
        {"", nullptr},
        {"Sun, 8 Jun 2025 14:30:00 -0000", "2025-06-08T14:30:00Z"},
        {"Tue,  1 Jun 2025 14:30:00 +0200", nullptr},
        {"Tue, 100 Jun 2025 14:30:00 +0200", nullptr},
        {"Tue, 10 Jun 2025 14:30:00 +02:00", nullptr},
        {"Tue, 10 Jun 2025 14:30:00 +2400", nullptr},
        {"Tue, 10 Jun 2025 14:30:00 *0200", nullptr},
        {"Tue; 10 Jun 2025 14:30:00 +0200", nullptr},
        // Only ASCII: a long s folds to "s" and an Arabic-Indic zero is a digit elsewhere.
        {"\u017Fun, 08 Jun 2025 14:30:00 +0200", nullptr},
        {"Tue, 1\u0660 Jun 2025 14:30:00 +0200", nullptr},
    };
    for (const auto &c : cases) {
        const auto date = readOne(QStringLiteral("<pubDate>%1</pubDate>").arg(QString::fromUtf8(c.text))).pubDate;
        if (!c.isoInstant) {
            EXPECT_EQ(date, std::nullopt) << c.text;
            continue;
        }
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(date->toIso8601(), QString::fromLatin1(c.isoInstant)) << c.text;
    }
}

TEST(AppcastReader, KeepsOnlyFinishedItems)
{
    EXPECT_TRUE(AppcastFetcher::parse("<html><body><p>Not a feed</p></body></html>", feedURL).empty());
    EXPECT_TRUE(AppcastFetcher::parse("", feedURL).empty());
    EXPECT_TRUE(AppcastFetcher::parse("\xff\xfe garbage", feedURL).empty());

    const QByteArray whole = appcastWith({QStringLiteral("<sparkle:version>1</sparkle:version>"),
                                          QStringLiteral("<sparkle:version>2</sparkle:version>"),
                                          QStringLiteral("<sparkle:version>3</sparkle:version>")});
    const auto cut = AppcastFetcher::parse(whole.left(whole.lastIndexOf("<sparkle:version>3")), feedURL);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].version, QStringLiteral("2"));

    // Texts outside items do not leak into the next item.
    const auto items = AppcastFetcher::parse(
        "<rss><channel><description>feed</description><item><title>x</title><description/></item></channel></rss>",
        feedURL);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].descriptionHTML, std::nullopt);
}

TEST(AppcastReader, RefusesDocumentsWithADtd)
{
    const QByteArray entities =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>\n"
        "<rss><channel><item><sparkle:version>&b;</sparkle:version><description>&ext;</description></item></channel></"
        "rss>";
    EXPECT_TRUE(AppcastFetcher::parse(entities, feedURL).empty());

    // An entity nobody declared breaks the document there; what came before stays.
    const QByteArray undeclared = appcastWith({QStringLiteral("<sparkle:version>1</sparkle:version>"),
                                               QStringLiteral("<sparkle:version>&ext;</sparkle:version>")});
    EXPECT_EQ(AppcastFetcher::parse(undeclared, feedURL).size(), 1u);
}

TEST(AppcastReader, ReadsTheEncodingsTheXmlReaderKnows)
{
    const QString text = QString::fromUtf8(appcastWith({QStringLiteral("<sparkle:version>1\u00e9</sparkle:version>")}));
    const auto declaring = [&text](const char *encoding) {
        return QString(text).replace(QStringLiteral("utf-8"), QString::fromLatin1(encoding));
    };
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const struct {
        const char *name;
        QByteArray document;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"declared Latin-1", declaring("ISO-8859-1").toLatin1()},
        {"UTF-16 with a mark", utf16.encode(declaring("UTF-16"))},
    };
    for (const auto &c : cases) {
        const auto items = AppcastFetcher::parse(c.document, feedURL);
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_EQ(items[0].version, QString::fromUtf8("1é")) << c.name;
    }
}

TEST(AppcastReader, DocumentStillBeingReadAtItsLimitReadsAsEmpty)
{
    const QByteArray document = test::slowAppcast();
    EXPECT_TRUE(AppcastFetcher::parse(document, feedURL, test::cancelledLimit()).empty());

    std::vector<RawAppcastItem> items;
    const auto took = test::workTime([&] { items = AppcastFetcher::parse(document, feedURL, test::deadlineIn(50ms)); });
    EXPECT_TRUE(items.empty());
    EXPECT_LT(took, 50ms + test::limitSlack);

    // Cancelled from another thread while it reads, as a check is.
    const auto [read, tookToStop] = test::readCancelledAfter(
        50ms, [&](const ParseLimit &limit) { return AppcastFetcher::parse(document, feedURL, limit); });
    EXPECT_TRUE(read.empty());
    EXPECT_LT(tookToStop, 50ms + test::limitSlack);

    // A limit with time to spare changes nothing.
    const QByteArray small = appcastWith({QStringLiteral("<sparkle:version>1</sparkle:version>")});
    EXPECT_EQ(AppcastFetcher::parse(small, feedURL, test::deadlineIn(1h)).size(), 1u);
}

TEST(AppcastReader, ResolvesLinksAgainstTheFeed)
{
    const struct {
        const char *text;
        const char *expected; // nullptr: no URL
    } cases[] = {
        {"App.zip", "https://example.com/app/App.zip"},
        {"/files/App.zip", "https://example.com/files/App.zip"},
        {"https://other.example/App.zip", "https://other.example/App.zip"},
        {"//cdn.example/App.zip", "https://cdn.example/App.zip"},
        {"", nullptr},
        {"http://bad host/x", nullptr},
    };
    for (const auto &c : cases) {
        const auto resolved = AppcastXMLParser::resolvedURL(QString::fromLatin1(c.text), feedURL);
        EXPECT_EQ(resolved, c.expected ? std::optional(url(c.expected)) : std::nullopt) << c.text;
    }
}

} // namespace
