#include "feeds/GitHubReleaseFeed.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QByteArray entry(const QByteArray &title, const QByteArray &link)
{
    return "<entry><id>x</id><link rel=\"alternate\" type=\"text/html\" href=\"" + link + "\"/>\n<title>" + title
           + "</title><content>text</content></entry>\n";
}

QByteArray tagLink(const QByteArray &tag)
{
    return "https://github.com/acme/tool/releases/tag/" + tag;
}

QStringList versions(const QList<GitHubCatalog::ReleaseCandidate> &candidates)
{
    QStringList out;
    for (const auto &candidate : candidates)
        out.append(candidate.version);
    return out;
}

TEST(GitHubReleaseFeed, ReadsVersionsFromTagsThenTitles)
{
    const struct {
        const char *tag; // nullptr: the link is not a release page
        const char *title;
        const char *version; // nullptr: the entry is skipped
    } cases[] = {
        {"v2.10.1", "Tool", "2.10.1"},
        {"release-2024.05", "Tool", "2024.05"},
        {"v1.2.3-beta.2", "Tool", "1.2.3-beta.2"},
        {"1.2.3+45", "Tool", "1.2.3"},
        {"1.2.3", "Version 1.2.4", "1.2.3"},
        {"build-42", "Nightly", nullptr},
        {"latest", "Tool 3.1b2 for Mac", "3.1b2"},
        {nullptr, "Tool v4.0rc1", "4.0rc1"},
        {"v2.0a1b", "Tool", "2.0"},
    };
    for (const auto &c : cases) {
        const QByteArray link = c.tag ? tagLink(c.tag) : QByteArray("https://github.com/acme/tool/commits/main");
        const auto read =
            GitHubCatalog::releaseCandidates("<feed>" + entry(c.title, link) + "</feed>", u"acme"_s, u"tool"_s);
        ASSERT_TRUE(read) << c.tag;
        if (!c.version) {
            EXPECT_TRUE(read->isEmpty()) << c.tag;
            continue;
        }
        ASSERT_EQ(read->size(), 1) << c.tag;
        EXPECT_EQ(read->first().version, QString::fromUtf8(c.version)) << c.tag;
    }
}

TEST(GitHubReleaseFeed, KeepsFeedOrderAndSkipsBrokenEntries)
{
    const QByteArray feed = "<?xml version=\"1.0\"?><feed>" + entry("  Tool 2.0\n ", tagLink("v2.0"))
                            + "<entry><link href=\"" + tagLink("v1.9") + "\"/></entry>" // no title
                            + entry("Tool 1.8", "javascript:alert(1)") + entry("Tool &amp; 1.7", tagLink("v1.7"))
                            + "<entry><title>Tool 1.6</title>" + "</feed>";
    const auto read = GitHubCatalog::releaseCandidates(feed, u"acme"_s, u"tool"_s);
    ASSERT_TRUE(read);
    EXPECT_EQ(versions(*read), (QStringList{u"2.0"_s, u"1.8"_s, u"1.7"_s}));
    EXPECT_EQ(read->at(0).title, u"Tool 2.0"_s);
    EXPECT_EQ(read->at(0).releaseURL, QUrl(QString::fromUtf8(tagLink("v2.0"))));
    EXPECT_EQ(GitHubCatalog::tag(read->at(0)), u"v2.0"_s);
    // A link that is not a web address leaves the releases page of the repository.
    EXPECT_EQ(read->at(1).releaseURL, QUrl(u"https://github.com/acme/tool/releases"_s));
    EXPECT_EQ(GitHubCatalog::tag(read->at(1)), std::nullopt);
    EXPECT_EQ(read->at(2).title, u"Tool & 1.7"_s);
    EXPECT_FALSE(read->at(0).publishedAt);
}

TEST(GitHubReleaseFeed, OnlyAnHttpsPageOfTheOriginIsTakenAsTheReleasePage)
{
    const QUrl github(u"https://github.com"_s);
    const QUrl loopback(u"https://127.0.0.1:8443"_s);
    const struct {
        const char *link;
        QUrl origin;
        bool taken; // false: the repository's releases page on the origin stands in
    } cases[] = {
        {"https://github.com/acme/tool/releases/tag/v1.0", github, true},
        {"https://GitHub.COM/acme/tool/releases/tag/v1.0", github, true},
        {"https://github.com:443/acme/tool/releases/tag/v1.0", github, true},
        {"https://127.0.0.1:8443/acme/tool/releases/tag/v1.0", loopback, true},
        {"http://github.com/acme/tool/releases/tag/v1.0", github, false},
        {"https://evil.example/acme/tool/releases/tag/v1.0", github, false},
        {"https://github.com.evil.example/acme/tool/releases/tag/v1.0", github, false},
        {"https://github.com@evil.example/acme/tool/releases/tag/v1.0", github, false},
        {"https://user@github.com/acme/tool/releases/tag/v1.0", github, false},
        {"https://user:secret@github.com/acme/tool/releases/tag/v1.0", github, false},
        {"https://:secret@github.com/acme/tool/releases/tag/v1.0", github, false},
        {"https://github.com:8443/acme/tool/releases/tag/v1.0", github, false},
        {"https://github.com/acme/tool/releases/tag/v1.0", loopback, false},
        {"https://127.0.0.1:9443/acme/tool/releases/tag/v1.0", loopback, false},
        {"//github.com/acme/tool/releases/tag/v1.0", github, false},
        {"/acme/tool/releases/tag/v1.0", github, false},
        {"file:///acme/tool/releases/tag/v1.0", github, false},
        {"javascript:alert(1)", github, false},
    };
    for (const auto &c : cases) {
        const auto read = GitHubCatalog::releaseCandidates("<feed>" + entry("Tool 1.0", c.link) + "</feed>", u"acme"_s,
                                                           u"tool"_s, c.origin);
        ASSERT_TRUE(read && read->size() == 1) << c.link;
        QUrl fallback = c.origin;
        fallback.setPath(u"/acme/tool/releases"_s);
        EXPECT_EQ(read->first().releaseURL, c.taken ? QUrl(QString::fromUtf8(c.link)) : fallback) << c.link;
        EXPECT_EQ(GitHubCatalog::tag(read->first()), c.taken ? std::optional(u"v1.0"_s) : std::nullopt) << c.link;
    }
}

TEST(GitHubReleaseFeed, DecodesXmlReferencesInTitlesAndTags)
{
    const struct {
        const char *title;
        const char *tag; // as written in the link
        const char *expectedTitle;
        const char *expectedTag;
    } cases[] = {
        {"Tool &amp; Co 1.0", "v1.0", "Tool & Co 1.0", "v1.0"},
        {"&lt;Tool&gt; &quot;1.0&quot; &apos;beta&apos;", "v1.0", "<Tool> \"1.0\" 'beta'", "v1.0"},
        {"Tool &#49;&#x2E;&#x2e;0", "v1.0", "Tool 1..0", "v1.0"},
        {"Tool &#x1F680; 1.0", "v1.0", "Tool \U0001F680 1.0", "v1.0"},
        {"Tool &amp;lt; 1.0", "v1.0", "Tool &lt; 1.0", "v1.0"},
        {"&#32; Tool 1.0&#10;", "v1.0", "Tool 1.0", "v1.0"},
        {"Tool 1.0", "v1.0&amp;mac", "Tool 1.0", "v1.0&mac"},
        {"Tool 1.0", "v1.0&#45;beta", "Tool 1.0", "v1.0-beta"},
        // Kept as written: not references XML defines, or not characters XML allows.
        {"Tool & Co 1.0", "v1.0", "Tool & Co 1.0", "v1.0"},
        {"Tool &amp 1.0", "v1.0", "Tool &amp 1.0", "v1.0"},
        {"Tool &nbsp; 1.0", "v1.0", "Tool &nbsp; 1.0", "v1.0"},
        {"Tool &#0; &#xD800; &#x110000; &#X41; &#; &#x; &#12a; 1.0", "v1.0",
         "Tool &#0; &#xD800; &#x110000; &#X41; &#; &#x; &#12a; 1.0", "v1.0"},
        {"Tool &#99999999999999999999; 1.0", "v1.0", "Tool &#99999999999999999999; 1.0", "v1.0"},
    };
    for (const auto &c : cases) {
        const auto read = GitHubCatalog::releaseCandidates("<feed>" + entry(c.title, tagLink(c.tag)) + "</feed>",
                                                           u"acme"_s, u"tool"_s);
        ASSERT_TRUE(read && read->size() == 1) << c.title;
        EXPECT_EQ(read->first().title, QString::fromUtf8(c.expectedTitle)) << c.title;
        EXPECT_EQ(GitHubCatalog::tag(read->first()), QString::fromUtf8(c.expectedTag)) << c.tag;
    }
    // The version is read from the decoded tag.
    const auto beta = GitHubCatalog::releaseCandidates(
        "<feed>" + entry("Tool", tagLink("v2.0&#45;beta&#46;1")) + "</feed>", u"acme"_s, u"tool"_s);
    ASSERT_TRUE(beta && beta->size() == 1);
    EXPECT_EQ(beta->first().version, u"2.0-beta.1"_s);
}

TEST(GitHubReleaseFeed, BytesThatAreNotUtf8GiveNothing)
{
    EXPECT_EQ(GitHubCatalog::releaseCandidates("<feed>\xff" + entry("Tool 1.0", tagLink("v1.0")), u"acme"_s, u"tool"_s),
              std::nullopt);
    EXPECT_EQ(GitHubCatalog::releaseCandidates("", u"acme"_s, u"tool"_s), QList<GitHubCatalog::ReleaseCandidate>{});
}

const GitHubCatalog::Repository acmeTool{u"acme"_s, u"tool"_s};

TEST(GitHubReleaseFeed, FeedStillBeingReadAtItsLimitGivesNothing)
{
    // Sixteen megabytes of small entries, each one a release to make: seconds to read in full.
    const QByteArray oneEntry = "<entry><title>Tool 1.0</title></entry>\n";
    QByteArray feed = "<feed>\n";
    feed.reserve(16 * 1024 * 1024);
    while (feed.size() < 16 * 1024 * 1024 - 2 * oneEntry.size())
        feed += oneEntry;
    feed += "</feed>\n";
    const auto read = [&](const ParseLimit &limit) {
        return GitHubCatalog::releaseCandidates(feed, u"acme"_s, u"tool"_s, GitHubCatalog::defaultOrigin(), limit);
    };

    EXPECT_EQ(read(test::cancelledLimit()), std::nullopt);

    std::optional<QList<GitHubCatalog::ReleaseCandidate>> candidates;
    const auto took = test::workTime([&] { candidates = read(test::deadlineIn(50ms)); });
    EXPECT_EQ(candidates, std::nullopt);
    EXPECT_LT(took, 50ms + test::limitSlack);

    const auto [cancelled, tookToStop] = test::readCancelledAfter(50ms, read);
    EXPECT_EQ(cancelled, std::nullopt);
    EXPECT_LT(tookToStop, 50ms + test::limitSlack);

    // An asset list is as unreadable once its limit is reached.
    const QString assets = u"<a href=\"/acme/tool/releases/download/v1.0/Tool.dmg\">Tool.dmg</a>"_s;
    EXPECT_TRUE(GitHubCatalog::assetPaths(assets, acmeTool, test::cancelledLimit()).isEmpty());
    EXPECT_EQ(GitHubCatalog::assetPaths(assets, acmeTool, test::deadlineIn(1h)).size(), 1);
}

TEST(GitHubAssetPaths, TakesOnlyThisRepositorysReleaseDownloads)
{
    const QString fragment = uR"(
        <a href="/acme/tool/releases/download/v1.0/Tool.dmg">Tool.dmg</a>
        <a href="/acme/tool/archive/refs/tags/v1.0.zip">Source code</a>
        <a href="/acme/other/releases/download/v1.0/Other.dmg">Other</a>
        <a href="/Mirror/tool/releases/download/v1.0/Tool.zip">mirror</a>
        <a HREF="/ACME/Tool/releases/download/v1.0/Tool.zip">letter case</a>
        <a href="/acme/toolkit/releases/download/v1.0/Kit.zip">kit</a>
        <a href="/acme/tool/releases/download/v1.0/Tool.dmg">again</a>)"_s;
    EXPECT_EQ(
        GitHubCatalog::assetPaths(fragment, acmeTool),
        (QStringList{u"/acme/tool/releases/download/v1.0/Tool.dmg"_s, u"/ACME/Tool/releases/download/v1.0/Tool.zip"_s,
                     u"/acme/tool/releases/download/v1.0/Tool.dmg"_s}));
    // The repository name is compared as written, never as a pattern.
    EXPECT_TRUE(GitHubCatalog::assetPaths(u"<a href=\"/a/toolx/releases/download/1/T.zip\">"_s, {u"a"_s, u"tool."_s})
                    .isEmpty());
}

TEST(GitHubAssetPaths, InstallableAssetsAreMacArchivesOnly)
{
    const struct {
        const char *path;
        bool installable;
    } cases[] = {
        {"/acme/tool/releases/download/v1/Tool-1.0-linux.zip", false},
        {"/acme/tool/releases/download/v1/Tool.exe", false},
        {"/acme/tool/releases/download/v1/Tool.dmg.sha256", false},
        {"/acme/tool/releases/download/v1/Tool.tar.gz", false},
        {"/acme/tool/releases/download/v1/Tool.app.tar.gz", true},
        {"/acme/tool/releases/download/v1/TOOL.DMG", true},
        {"/acme/tool/releases/download/v1/Tool.zip", true},
        {"/acme/tool/releases/download/v1/Tool.dSYM.zip", false},
        {"/acme/clipboard-kit/releases/download/v1/Kit.dmg", false},
        {"/serverless/tool/releases/download/v1/Tool.dmg", false},
        {"/acme/tool/releases/download/v1/tool-cli.zip", false},
        {"/acme/tool/releases/download/v1/Tool-win64.zip", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GitHubCatalog::isInstallableAsset(QString::fromUtf8(c.path)), c.installable) << c.path;
}

QStringList paths(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *name : names)
        out.append(u"/acme/tool/releases/download/v2.0/"_s + QString::fromUtf8(name));
    return out;
}

QUrl download(const char *name)
{
    return QUrl(u"https://github.com/acme/tool/releases/download/v2.0/"_s + QString::fromUtf8(name));
}

TEST(GitHubAssetChoice, PrefersIntelOrUniversalBuildsThenTheFirst)
{
    const struct {
        std::initializer_list<const char *> assets;
        const char *app;
        const char *chosen; // nullptr: no download
    } cases[] = {
        {{"Tool-arm64.dmg", "Tool-x64.dmg"}, "Tool", "Tool-x64.dmg"},
        {{"Tool-arm64.dmg", "Tool.zip"}, "Tool", "Tool-arm64.dmg"},
        {{"Tool-arm64.dmg", "Tool-Universal.zip"}, "Tool", "Tool-Universal.zip"},
        {{"Tool.exe", "Tool.AppImage", "Tool.dmg.blockmap"}, "Tool", nullptr},
        {{"Tool.dmg", "Tool-Pro.dmg"}, "Tool Pro", "Tool-Pro.dmg"},
        {{"Tool.dmg", "Tool-Pro.dmg"}, "Other", "Tool.dmg"},
        {{"Helper.zip", "Tool-linux.zip", "Tool-intel.dmg"}, "Tool", "Tool-intel.dmg"},
        {{"Helper.zip"}, "", "Helper.zip"},
    };
    for (const auto &c : cases) {
        const auto chosen = GitHubCatalog::chooseAsset(paths(c.assets), acmeTool, QString::fromUtf8(c.app));
        EXPECT_EQ(chosen, c.chosen ? std::optional(download(c.chosen)) : std::nullopt)
            << *c.assets.begin() << " " << c.app;
    }
    EXPECT_EQ(GitHubCatalog::preferNamed(u"Tool Pro"_s, paths({"Tool.dmg", "Tool-Pro.dmg"})), paths({"Tool-Pro.dmg"}));
    EXPECT_EQ(GitHubCatalog::preferNamed(std::nullopt, paths({"Tool.dmg", "X.dmg"})), paths({"Tool.dmg", "X.dmg"}));
}

TEST(GitHubAssetChoice, OnlyTheProjectsOwnReleaseDownloadIsAnAsset)
{
    const QString own = u"/acme/tool/releases/download/v1/Tool.dmg"_s;
    const QUrl ownDownload(u"https://github.com/acme/tool/releases/download/v1/Tool.dmg"_s);
    const struct {
        const char *name;
        QString path;
        const char *download; // nullptr: not an asset
    } cases[] = {
        {"the project's own", own, "https://github.com/acme/tool/releases/download/v1/Tool.dmg"},
        {"owner and repository in another case", u"/ACME/Tool/releases/download/v1/Tool.dmg"_s,
         "https://github.com/ACME/Tool/releases/download/v1/Tool.dmg"},
        {"another owner", u"/mallory/tool/releases/download/v1/Tool.dmg"_s, nullptr},
        {"another repository", u"/acme/tool-fork/releases/download/v1/Tool.dmg"_s, nullptr},
        {"dot-dot as the tag", u"/acme/tool/releases/download/../Tool.dmg"_s, nullptr},
        {"dot-dot climbing", u"/acme/tool/releases/download/../../../../mallory/tool/releases/download/v1/Tool.dmg"_s,
         nullptr},
        {"dot as the tag", u"/acme/tool/releases/download/./Tool.dmg"_s, nullptr},
        {"encoded dot-dot", u"/acme/tool/releases/download/%2e%2e/Tool.dmg"_s, nullptr},
        {"encoded dot-dot in capitals", u"/acme/tool/releases/download/%2E%2E/Tool.dmg"_s, nullptr},
        {"half-encoded dot-dot", u"/acme/tool/releases/download/.%2E/Tool.dmg"_s, nullptr},
        {"encoded dot", u"/acme/tool/releases/download/%2e/Tool.dmg"_s, nullptr},
        {"encoded dot-dot climbing",
         u"/acme/tool/releases/download/%2e%2e/%2e%2e/%2e%2e/%2e%2e/mallory/tool/releases/download/v1/Tool.dmg"_s,
         nullptr},
        {"encoded slashes", u"/acme/tool/releases/download/v1%2F..%2F..%2F..%2F..%2Fmallory%2Ftool/Tool.dmg"_s,
         nullptr},
        {"backslashes", u"/acme/tool/releases/download/v1/..\\..\\..\\mallory\\Tool.dmg"_s, nullptr},
        {"double slash for the tag", u"/acme/tool/releases/download//Tool.dmg"_s, nullptr},
        {"double slash inside", u"/acme/tool//releases/download/v1/Tool.dmg"_s, nullptr},
        {"double slash at the end", u"/acme/tool/releases/download/v1/Tool.dmg/"_s, nullptr},
        {"another host, no scheme", u"//evil.example/tool/releases/download/v1/Tool.dmg"_s, nullptr},
        {"another host", u"https://evil.example/acme/tool/releases/download/v1/Tool.dmg"_s, nullptr},
        {"another host as a user", u"@evil.example/acme/tool/releases/download/v1/Tool.dmg"_s, nullptr},
        {"a folder deeper", u"/acme/tool/releases/download/v1/mac/Tool.dmg"_s, nullptr},
        {"not a release download", u"/acme/tool/raw/main/Tool.dmg"_s, nullptr},
        {"a query", u"/acme/tool/releases/download/v1/Tool.dmg?to=/mallory/tool"_s, nullptr},
        {"a fragment", u"/acme/tool/releases/download/v1/Tool.dmg#x"_s, nullptr},
        {"not a URL path", u"/acme/tool/releases/download/v1/Tool 1 .dmg"_s, nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QUrl> expected =
            c.download ? std::optional(QUrl(QString::fromUtf8(c.download))) : std::nullopt;
        const QString fragment = u"<a href=\""_s + c.path + u"\">asset</a>"_s;
        EXPECT_EQ(GitHubCatalog::chooseAsset(GitHubCatalog::assetPaths(fragment, acmeTool), acmeTool, u"Tool"_s),
                  expected)
            << c.name;
        EXPECT_EQ(GitHubCatalog::chooseAsset({c.path}, acmeTool, u"Tool"_s), expected) << c.name;
        // Listed first, what is not an asset never stands in the way of one that is.
        EXPECT_EQ(GitHubCatalog::chooseAsset({c.path, own}, acmeTool, u"Tool"_s), c.download ? expected : ownDownload)
            << c.name;
        QString delta = c.path;
        delta.replace(u".dmg"_s, u".delta"_s);
        EXPECT_EQ(GitHubCatalog::chooseDelta({delta}, acmeTool, std::nullopt, std::nullopt).has_value(),
                  c.download != nullptr)
            << c.name;
    }
    // Downloads are formed on the origin the pages were read from.
    EXPECT_EQ(GitHubCatalog::chooseAsset({own}, acmeTool, u"Tool"_s, QUrl(u"https://127.0.0.1:8443"_s)),
              QUrl(u"https://127.0.0.1:8443/acme/tool/releases/download/v1/Tool.dmg"_s));
}

TEST(GitHubDeltaChoice, MatchesTheInstalledVersionThenBuildThenASingleDelta)
{
    const QStringList two = paths({"Tool-2.0-from-1.9.delta", "Tool-2.0-from-1.8.delta", "Tool.dmg"});
    EXPECT_EQ(GitHubCatalog::chooseDelta(two, acmeTool, u"1.8"_s, std::nullopt), download("Tool-2.0-from-1.8.delta"));
    EXPECT_EQ(GitHubCatalog::chooseDelta(two, acmeTool, u"1.7"_s, u"170"_s), std::nullopt);
    const QStringList builds = paths({"Tool-from-180.DELTA", "Tool-from-190.delta"});
    EXPECT_EQ(GitHubCatalog::chooseDelta(builds, acmeTool, u"1.7"_s, u"190"_s), download("Tool-from-190.delta"));
    const QStringList one = paths({"Tool-2.0-from-1.9.delta", "Tool.dmg"});
    EXPECT_EQ(GitHubCatalog::chooseDelta(one, acmeTool, u"1.2"_s, u"5"_s), download("Tool-2.0-from-1.9.delta"));
    EXPECT_EQ(GitHubCatalog::chooseDelta(paths({"Tool.dmg"}), acmeTool, std::nullopt, std::nullopt), std::nullopt);
}

TEST(GitHubNameScore, CountsTitleAndTag)
{
    const GitHubCatalog::ReleaseCandidate tagged{u"2.0"_s, QUrl(QString::fromUtf8(tagLink("tool-v2.0"))), u"Tool 2.0"_s,
                                                 std::nullopt};
    EXPECT_EQ(GitHubCatalog::nameScore(tagged, u"Tool"_s), 4);
    EXPECT_EQ(GitHubCatalog::nameScore(tagged, u"Tool Pro"_s), 0);
    EXPECT_EQ(GitHubCatalog::nameScore(tagged, u""_s), 0);
    EXPECT_EQ(GitHubCatalog::nameScore(tagged, std::nullopt), 0);
    const GitHubCatalog::ReleaseCandidate untagged{u"2.0"_s, QUrl(u"https://github.com/acme/tool/releases"_s),
                                                   u"Tool 2.0"_s, std::nullopt};
    EXPECT_EQ(GitHubCatalog::nameScore(untagged, u"Tool"_s), 2);
}

TEST(GitHubJavaBundleVersion, MapsToThreeNumbersWithAtLeastOneMajor)
{
    const struct {
        const char *version;
        const char *expected; // nullptr: nothing
    } cases[] = {
        {"1.2.3-beta.1", "1.2.3"},
        {"0.9", "1.9.0"},
        {"5", "5.0.0"},
        {"1.02", "1.2.0"},
        {"0.9.2", "1.9.2"},
        {"1.2.3.4", nullptr},
        {"1.2b3", nullptr},
        {"-2.1", "2.1.0"},
        {"1..2", nullptr},
        {"", nullptr},
        {"99999999999999999999999", nullptr},
        {"1.+2", nullptr},
    };
    for (const auto &c : cases) {
        const auto mapped = GitHubCatalog::javaBundleVersion(QString::fromUtf8(c.version));
        EXPECT_EQ(mapped, c.expected ? std::optional(QString::fromUtf8(c.expected)) : std::nullopt) << c.version;
    }
}

} // namespace
