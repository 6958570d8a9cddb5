#include "core/XmlGuard.h"
#include "feeds/AppcastFetcher.h"
#include "feeds/AppcastTestFeeds.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using quillmoss::test::appcastWith;

namespace {

const QUrl feedURL(QStringLiteral("https://example.com/appcast.xml"));
const MacOSVersion sonoma{14, 5, 0};

// One item: its version, then any further elements.
QString item(const QString &version, const QString &extra = {})
{
    return QStringLiteral(
               "<sparkle:version>%1</sparkle:version><enclosure url=\"https://e.com/App-%1.zip\" length=\"10\"/>%2")
        .arg(version, extra);
}

struct Ask {
    std::optional<QString> channel;
    std::optional<QString> build;
    bool appleSilicon = true;
    MacOSVersion os = sonoma;
};

AppcastFetcher::Selection selectFrom(const QStringList &items, const Ask &ask = {})
{
    auto answer = AppcastFetcher::select(appcastWith(items), feedURL, ask.os, ask.channel, ask.build, ask.appleSilicon);
    EXPECT_TRUE(answer.isOk());
    return answer.isOk() ? answer.value() : AppcastFetcher::Selection{};
}

std::optional<QString> offeredVersion(const AppcastFetcher::Selection &selection)
{
    return selection.update ? std::optional(selection.update->shortVersion) : std::nullopt;
}

TEST(AppcastSelection, AdmitsItemsOfTheAppsChannel)
{
    const QStringList feed = {item(QStringLiteral("3"), QStringLiteral("<sparkle:channel>beta</sparkle:channel>")),
                              item(QStringLiteral("2"), QStringLiteral("<sparkle:channel> Stable </sparkle:channel>")),
                              item(QStringLiteral("1"))};
    const struct {
        std::optional<QString> channel;
        const char *offered;
    } cases[] = {
        {std::nullopt, "2"},
        {QStringLiteral("Beta "), "3"},
        {QStringLiteral("beta"), "3"},
        {QStringLiteral("stable"), "2"},
        {QStringLiteral("nightly"), "2"},
    };
    for (const auto &c : cases) {
        const auto selection = selectFrom(feed, Ask{c.channel, {}, true, sonoma});
        EXPECT_EQ(offeredVersion(selection), QString::fromLatin1(c.offered))
            << c.channel.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_FALSE(selection.blocked);
    }

    const auto onlyBeta =
        selectFrom({item(QStringLiteral("3"), QStringLiteral("<sparkle:channel>beta</sparkle:channel>"))});
    EXPECT_FALSE(onlyBeta.update);
    EXPECT_FALSE(onlyBeta.blocked);
}

TEST(AppcastSelection, BlocksTheNewestReleaseThatNeedsANewerMacOS)
{
    const auto selection =
        selectFrom({item(QStringLiteral("300"),
                         QStringLiteral("<sparkle:shortVersionString>3.0</sparkle:shortVersionString>"
                                        "<sparkle:minimumSystemVersion> 99.0</sparkle:minimumSystemVersion>")),
                    item(QStringLiteral("200"),
                         QStringLiteral("<sparkle:minimumSystemVersion>14.5</sparkle:minimumSystemVersion>")),
                    item(QStringLiteral("100"))});
    EXPECT_EQ(offeredVersion(selection), QStringLiteral("200"));
    // The element text is trimmed by the reader; the reason carries it as read.
    EXPECT_EQ(selection.blocked, (BlockedUpdate{QStringLiteral("3.0"), QStringLiteral("300"),
                                                BlockedUpdate::MacOS{QStringLiteral("99.0")}}));
}

TEST(AppcastSelection, BlocksAnArmOnlyReleaseOnIntel)
{
    const QStringList feed = {item(
        QStringLiteral("5"), QStringLiteral("<sparkle:hardwareRequirements>arm64</sparkle:hardwareRequirements>"))};
    const auto intel = selectFrom(feed, Ask{{}, {}, false, sonoma});
    EXPECT_FALSE(intel.update);
    EXPECT_EQ(intel.blocked, (BlockedUpdate{QStringLiteral("5"), QStringLiteral("5"), BlockedUpdate::AppleSilicon{}}));

    const auto arm = selectFrom(feed, Ask{{}, {}, true, sonoma});
    EXPECT_EQ(offeredVersion(arm), QStringLiteral("5"));
    EXPECT_FALSE(arm.blocked);
}

TEST(AppcastSelection, PassesOverItemsThatCanNeverBeOffered)
{
    const auto selection = selectFrom({
        item(QStringLiteral("9"), QStringLiteral("<sparkle:maximumSystemVersion>13.9</sparkle:maximumSystemVersion>"
                                                 "<sparkle:minimumSystemVersion>99</sparkle:minimumSystemVersion>")),
        item(QStringLiteral("8"),
             QStringLiteral(
                 "<sparkle:informationalUpdate/><sparkle:minimumSystemVersion>99</sparkle:minimumSystemVersion>")),
        QStringLiteral("<sparkle:version>7</sparkle:version>"),
        QStringLiteral("<enclosure url=\"https://e.com/unversioned.zip\"/>"),
        item(QStringLiteral("6"), QStringLiteral("<sparkle:maximumSystemVersion>14.5</sparkle:maximumSystemVersion>")),
        item(QStringLiteral("5")),
    });
    EXPECT_EQ(offeredVersion(selection), QStringLiteral("6"));
    EXPECT_FALSE(selection.blocked);
}

TEST(AppcastSelection, OrdersItemsNewestFirst)
{
    // Same version: the earlier one in the feed is offered.
    const auto same = selectFrom(
        {item(QStringLiteral("2"), QStringLiteral("<title>first</title><sparkle:channel>stable</sparkle:channel>")),
         item(QStringLiteral("2"))});
    ASSERT_TRUE(same.update);
    EXPECT_EQ(same.update->channel, QStringLiteral("stable"));

    // Without versions on both sides, the short versions (or versions) are compared.
    const auto mixed = selectFrom(
        {QStringLiteral("<sparkle:version>1.9</sparkle:version><enclosure url=\"https://e.com/a.zip\"/>"),
         QStringLiteral(
             "<sparkle:shortVersionString>2.0</sparkle:shortVersionString><enclosure url=\"https://e.com/b.zip\"/>")});
    EXPECT_EQ(offeredVersion(mixed), QStringLiteral("2.0"));

    // Equal builds fall back to the short versions.
    const auto builds = selectFrom(
        {item(QStringLiteral("10"), QStringLiteral("<sparkle:shortVersionString>1.0</sparkle:shortVersionString>")),
         item(QStringLiteral("10"), QStringLiteral("<sparkle:shortVersionString>1.1</sparkle:shortVersionString>")),
         item(QStringLiteral("9"), QStringLiteral("<sparkle:shortVersionString>9.0</sparkle:shortVersionString>"))});
    EXPECT_EQ(offeredVersion(builds), QStringLiteral("1.1"));
}

TEST(AppcastSelection, UsesADeltaOnlyForTheExactInstalledBuild)
{
    const QStringList feed = {
        item(QStringLiteral("1300"),
             QStringLiteral("<sparkle:deltas>"
                            "<enclosure url=\"https://e.com/from1200.delta\" sparkle:deltaFrom=\"1200\"/>"
                            // A delta the program would not download does not hide the next one.
                            "<enclosure url=\"file:///tmp/from1234.delta\" sparkle:deltaFrom=\"1234\" length=\"5\"/>"
                            "<enclosure url=\"https://e.com/from1234.delta\" sparkle:deltaFrom=\"1234\" length=\"77\" "
                            "sparkle:edSignature=\"ZA==\"/>"
                            "<enclosure url=\"https://e.com/again1234.delta\" sparkle:deltaFrom=\"1234\"/>"
                            "</sparkle:deltas>"))};
    const auto exact = selectFrom(feed, Ask{{}, QStringLiteral("1234"), true, sonoma});
    ASSERT_TRUE(exact.update);
    EXPECT_EQ(exact.update->deltaURL, QUrl(QStringLiteral("https://e.com/from1234.delta")));
    EXPECT_EQ(exact.update->deltaSize, 77);
    EXPECT_EQ(exact.update->deltaEdSignature, QStringLiteral("ZA=="));

    for (const std::optional<QString> &build :
         {std::optional<QString>(QStringLiteral("1234 ")), std::optional<QString>(),
          std::optional<QString>(QStringLiteral("123"))}) {
        const auto other = selectFrom(feed, Ask{{}, build, true, sonoma});
        ASSERT_TRUE(other.update);
        EXPECT_EQ(other.update->deltaURL, std::nullopt) << build.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(other.update->deltaSize, std::nullopt);
        EXPECT_EQ(other.update->deltaEdSignature, std::nullopt);
    }
}

TEST(AppcastSelection, BuildsTheUpdateFromTheItem)
{
    const auto selection = selectFrom(
        {QStringLiteral(
            "<sparkle:version>412</sparkle:version><sparkle:shortVersionString>4.1</sparkle:shortVersionString>"
            "<sparkle:minimumSystemVersion>13.0</sparkle:minimumSystemVersion><sparkle:criticalUpdate/>"
            "<sparkle:releaseNotesLink>notes.html</sparkle:releaseNotesLink>"
            "<description><![CDATA[<p>Fixes</p>]]></description><pubDate>Sat, 01 Mar 2025 08:00:00 +0000</pubDate>"
            "<enclosure url=\"App.zip\" length=\"+42\" sparkle:edSignature=\"c2ln\"/>")},
        Ask{QStringLiteral(" Beta"), {}, true, sonoma});
    ASSERT_TRUE(selection.update);
    const AvailableUpdate &update = *selection.update;
    EXPECT_EQ(update.shortVersion, QStringLiteral("4.1"));
    EXPECT_EQ(update.buildVersion, QStringLiteral("412"));
    EXPECT_EQ(update.downloadURL, QUrl(QStringLiteral("https://example.com/App.zip")));
    EXPECT_EQ(update.downloadSize, 42);
    EXPECT_EQ(update.edSignature, QStringLiteral("c2ln"));
    EXPECT_EQ(update.releaseNotesURL, QUrl(QStringLiteral("https://example.com/notes.html")));
    EXPECT_EQ(update.releaseNotesHTML, QStringLiteral("<p>Fixes</p>"));
    ASSERT_TRUE(update.publishedAt);
    EXPECT_EQ(update.publishedAt->toIso8601(), QStringLiteral("2025-03-01T08:00:00Z"));
    EXPECT_TRUE(update.isSecurityFix);
    EXPECT_EQ(update.minimumSystemVersion, QStringLiteral("13.0"));
    EXPECT_EQ(update.via, UpdateSource::sparkle);
    // With no channel on the item, the app's channel is carried exactly as given.
    EXPECT_EQ(update.channel, QStringLiteral(" Beta"));
    EXPECT_FALSE(update.homebrewToken || update.storeURL || update.manualReason || update.sha256 || update.prerelease);
}

TEST(AppcastSelection, FailsOnlyWhenTheDocumentHasNoItem)
{
    for (const QByteArray &document :
         {QByteArray("<html><body>Sign in</body></html>"), QByteArray(), appcastWith({})}) {
        const auto answer = AppcastFetcher::select(document, feedURL, sonoma, std::nullopt, std::nullopt, true);
        ASSERT_FALSE(answer.isOk());
        EXPECT_EQ(answer.error(), AppcastFetcher::FetchError::notAnAppcast);
    }
    const auto emptyItem =
        AppcastFetcher::select(appcastWith({QString()}), feedURL, sonoma, std::nullopt, std::nullopt, true);
    ASSERT_TRUE(emptyItem.isOk());
    EXPECT_FALSE(emptyItem->update || emptyItem->blocked);
}

TEST(AppcastSelection, RefusesDocumentsTooCostlyToRead)
{
    const auto enclosureWith = [](int attributes) {
        QString extra;
        for (int i = 1; i < attributes; ++i)
            extra += QStringLiteral(" x%1=\"\"").arg(i);
        return QStringLiteral("<sparkle:version>2</sparkle:version><enclosure url=\"https://e.com/App.zip\"%1/>")
            .arg(extra);
    };
    const int limit = XmlGuard::maxAttributesPerElement;
    const struct {
        const char *name;
        QByteArray document;
        bool readable;
    } cases[] = {
        {"as many attributes as allowed", appcastWith({enclosureWith(limit)}), true},
        {"one more", appcastWith({enclosureWith(limit + 1)}), false},
        // About 1 MB: Qt's reader alone takes tens of seconds over it.
        {"a hundred thousand attributes", appcastWith({enclosureWith(100'000)}), false},
        {"attribute declarations", "<!DOCTYPE rss [<!ATTLIST item a CDATA #IMPLIED>]>" + appcastWith({item("2")}),
         false},
    };
    for (const auto &c : cases) {
        const qint64 started = test::threadCpuMilliseconds();
        const auto answer = AppcastFetcher::select(c.document, feedURL, sonoma, std::nullopt, std::nullopt, true);
        // Far below the processor time the largest took before it was refused unread.
        EXPECT_LT(test::threadCpuMilliseconds() - started, 10'000) << c.name;
        EXPECT_EQ(AppcastFetcher::parse(c.document, feedURL).empty(), !c.readable) << c.name;
        if (c.readable) {
            ASSERT_TRUE(answer.isOk()) << c.name;
            ASSERT_TRUE(answer->update) << c.name;
            EXPECT_EQ(answer->update->downloadURL, QUrl(QStringLiteral("https://e.com/App.zip"))) << c.name;
        } else {
            ASSERT_FALSE(answer.isOk()) << c.name;
            EXPECT_EQ(answer.error(), AppcastFetcher::FetchError::unreadable) << c.name;
        }
    }

    // A feed whose reading its limit cut short is as unreadable, however small.
    const auto cut = AppcastFetcher::select(appcastWith({item("2")}), feedURL, sonoma, std::nullopt, std::nullopt, true,
                                            test::cancelledLimit());
    ASSERT_FALSE(cut.isOk());
    EXPECT_EQ(cut.error(), AppcastFetcher::FetchError::unreadable);
}

TEST(AppcastSelection, WritesTheSystemVersionInFull)
{
    EXPECT_EQ(AppcastFetcher::osVersionText({15, 1, 0}), QStringLiteral("15.1.0"));
    EXPECT_EQ(AppcastFetcher::osVersionText({26, 0, 12}), QStringLiteral("26.0.12"));
}

} // namespace
