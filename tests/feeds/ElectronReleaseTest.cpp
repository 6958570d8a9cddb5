#include "feeds/ElectronFeed.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::ElectronFeed;
using namespace Qt::StringLiterals;

namespace {

QString urlText(const std::optional<QUrl> &url)
{
    return url ? url->toString(QUrl::FullyEncoded) : u"<none>"_s;
}

const QUrl feedAddress(u"https://updates.example/app/latest-mac.yml"_s);

QString feedWithFiles(const QStringList &urls)
{
    QString text = u"version: 2.0.0\nfiles:\n"_s;
    for (const QString &url : urls)
        text += u"  - url: "_s + url + u"\n    size: 10\n"_s;
    return text;
}

QString chosen(const QStringList &urls, bool appleSilicon)
{
    const auto answer = release(feedWithFiles(urls), feedAddress, appleSilicon);
    return answer ? answer->downloadURL.fileName() : u"<none>"_s;
}

} // namespace

TEST(ElectronRelease, FeedURLFromAppUpdateSettings)
{
    struct Case {
        const char *name;
        QString appUpdateYml;
        QString expected;
    } cases[] = {
        {"generic with trailing slash", u"provider: generic\nurl: https://dl.example/app/\n"_s,
         u"https://dl.example/app/latest-mac.yml"_s},
        {"channel names the file", u"provider: generic\nurl: https://dl.example/app\nchannel: beta\n"_s,
         u"https://dl.example/app/beta-mac.yml"_s},
        {"empty channel is latest", u"provider: generic\nurl: https://dl.example\nchannel: ''\n"_s,
         u"https://dl.example/latest-mac.yml"_s},
        {"provider in capitals", u"provider: GENERIC\nurl: \"https://dl.example/app\"\n"_s,
         u"https://dl.example/app/latest-mac.yml"_s},
        {"github gives nothing", u"provider: github\nowner: o\nrepo: r\n"_s, u"<none>"_s},
        {"no provider", u"url: https://dl.example/app\n"_s, u"<none>"_s},
        {"generic without url", u"provider: generic\n"_s, u"<none>"_s},
        {"http gives nothing", u"provider: generic\nurl: http://dl.example/app\n"_s, u"<none>"_s},
        {"scheme in capitals gives nothing", u"provider: generic\nurl: HTTPS://dl.example/app\n"_s, u"<none>"_s},
        {"base with a query", u"provider: generic\nurl: https://dl.example/app?x=1\n"_s, u"<none>"_s},
        {"base with a user", u"provider: generic\nurl: https://me@dl.example/app\n"_s, u"<none>"_s},
        {"channel climbing folders", u"provider: generic\nurl: https://dl.example/a\nchannel: ../x\n"_s, u"<none>"_s},
        {"channel with a query", u"provider: generic\nurl: https://dl.example/a\nchannel: x?y\n"_s, u"<none>"_s},
        {"s3 global", u"provider: s3\nbucket: my-bucket\n"_s, u"https://my-bucket.s3.amazonaws.com/latest-mac.yml"_s},
        {"s3 regional with path", u"provider: s3\nbucket: b\nregion: eu-west-1\npath: /rel/mac/\n"_s,
         u"https://b.s3.eu-west-1.amazonaws.com/rel/mac/latest-mac.yml"_s},
        {"s3 path only slashes", u"provider: s3\nbucket: b\npath: ///\n"_s,
         u"https://b.s3.amazonaws.com/latest-mac.yml"_s},
        {"s3 empty bucket", u"provider: s3\nbucket: ''\n"_s, u"<none>"_s},
        {"s3 empty region", u"provider: s3\nbucket: b\nregion: ''\n"_s, u"<none>"_s},
        {"s3 bucket with a dot", u"provider: s3\nbucket: evil.example/x\n"_s, u"<none>"_s},
        {"s3 bucket with a port", u"provider: s3\nbucket: b:444\n"_s, u"<none>"_s},
        {"s3 region with a slash", u"provider: s3\nbucket: b\nregion: x/y\n"_s, u"<none>"_s},
        {"s3 path climbing", u"provider: s3\nbucket: b\npath: a/../../x\n"_s, u"<none>"_s},
        {"s3 path with a fragment", u"provider: s3\nbucket: b\npath: a#x\n"_s, u"<none>"_s},
        {"s3 path with an escaped slash", u"provider: s3\nbucket: b\npath: a%2F..\n"_s, u"<none>"_s},
        {"spaces", u"provider: spaces\nname: space\nregion: nyc3\npath: app\n"_s,
         u"https://space.nyc3.digitaloceanspaces.com/app/latest-mac.yml"_s},
        {"spaces without region", u"provider: spaces\nname: space\n"_s, u"<none>"_s},
        {"spaces empty name", u"provider: spaces\nname:\nregion: nyc3\n"_s, u"<none>"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(urlText(feedURL(c.appUpdateYml)), c.expected) << c.name;
}

TEST(ElectronRelease, JoinsPathWithOneSlashEachSide)
{
    EXPECT_EQ(urlText(joinURL(u"https://h.example/"_s, u"//a/b//"_s, u"f.yml"_s)), u"https://h.example/a/b/f.yml"_s);
    EXPECT_EQ(urlText(joinURL(u"https://h.example//"_s, std::nullopt, u"f.yml"_s)), u"https://h.example/f.yml"_s);
    EXPECT_EQ(urlText(joinURL(u"https://h.example"_s, u""_s, u"f.yml"_s)), u"https://h.example/f.yml"_s);
    EXPECT_EQ(urlText(joinURL(u"not a url"_s, std::nullopt, u"f.yml"_s)), u"<none>"_s);
}

TEST(ElectronRelease, ChoosesFileForTheProcessor)
{
    struct Case {
        const char *name;
        QStringList urls;
        QString appleSilicon;
        QString intel;
    } cases[] = {
        {"zips by arch and a universal dmg",
         {u"App-arm64.zip"_s, u"App-x64.zip"_s, u"App-universal.dmg"_s},
         u"App-arm64.zip"_s,
         u"App-x64.zip"_s},
        {"arm zip and untagged dmg", {u"App-arm64.zip"_s, u"App.dmg"_s}, u"App-arm64.zip"_s, u"App.dmg"_s},
        {"untagged zip beats universal dmg", {u"App.zip"_s, u"App-universal.dmg"_s}, u"App.zip"_s, u"App.zip"_s},
        {"first of equals wins", {u"First.zip"_s, u"Second.zip"_s}, u"First.zip"_s, u"First.zip"_s},
        {"universal beats untagged",
         {u"App.zip"_s, u"App-universal.zip"_s},
         u"App-universal.zip"_s,
         u"App-universal.zip"_s},
        {"other tags by name", {u"App-aarch64.ZIP"_s, u"App-Intel.zip"_s}, u"App-aarch64.ZIP"_s, u"App-Intel.zip"_s},
        {"only intel", {u"App-x86_64.dmg"_s}, u"<none>"_s, u"App-x86_64.dmg"_s},
        {"tarball and package only", {u"App.tar.gz"_s, u"App.pkg"_s}, u"<none>"_s, u"<none>"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(chosen(c.urls, true), c.appleSilicon) << c.name;
        EXPECT_EQ(chosen(c.urls, false), c.intel) << c.name;
    }
}

TEST(ElectronRelease, ReleaseCarriesTheChosenFile)
{
    const QString feed = uR"(version: '3.1.0'
files:
  - url: My App-3.1.0-arm64.zip
    sha512: c2hhNTEy
    size: 4096
path: ignored.zip
sha512: ignored
releaseDate: '2024-05-01T10:20:30.250Z'
)"_s;
    const auto answer = release(feed, feedAddress, true);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->version, u"3.1.0"_s);
    EXPECT_EQ(answer->downloadURL.toString(QUrl::FullyEncoded),
              u"https://updates.example/app/My%20App-3.1.0-arm64.zip"_s);
    EXPECT_EQ(answer->size, 4096);
    EXPECT_EQ(answer->sha512, u"c2hhNTEy"_s);
    ASSERT_TRUE(answer->releaseDate);
    EXPECT_EQ(answer->releaseDate->toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 250), Qt::UTC));
    EXPECT_EQ(release(feed, feedAddress, false), std::nullopt);
}

TEST(ElectronRelease, DownloadURLMustBeHttps)
{
    struct Case {
        const char *name;
        QString url;
        QString expected;
    } cases[] = {
        {"absolute elsewhere", u"https://cdn.example/x/App.zip"_s, u"https://cdn.example/x/App.zip"_s},
        {"absolute http", u"http://cdn.example/App.zip"_s, u"<none>"_s},
        {"relative in a subfolder", u"sub/App 1.zip"_s, u"https://updates.example/app/sub/App%201.zip"_s},
        {"relative from the root", u"/other/App.zip"_s, u"https://updates.example/other/App.zip"_s},
        {"question mark stays in the path", u"App?x=1.zip"_s, u"https://updates.example/app/App%3Fx=1.zip"_s},
        {"another host without a scheme", u"//evil.example/App.zip"_s, u"<none>"_s},
        {"absolute with a user", u"https://me@cdn.example/App.zip"_s, u"<none>"_s},
        {"absolute with a password", u"https://me:secret@cdn.example/App.zip"_s, u"<none>"_s},
        {"host behind a user name", u"https://updates.example@evil.example/App.zip"_s, u"<none>"_s},
        {"absolute without a host", u"https:///App.zip"_s, u"<none>"_s},
        {"a local file", u"file:///etc/passwd"_s, u"<none>"_s},
    };
    for (const Case &c : cases) {
        const auto answer = release(u"version: 1\nfiles:\n  - url: "_s + c.url + u"\n"_s, feedAddress, true);
        EXPECT_EQ(answer ? answer->downloadURL.toString(QUrl::FullyEncoded) : u"<none>"_s, c.expected) << c.name;
    }
}

TEST(ElectronRelease, NeedsVersionAndFiles)
{
    EXPECT_EQ(release(u"files:\n  - url: App.zip\n"_s, feedAddress, true), std::nullopt);
    EXPECT_EQ(release(u"version: ''\nfiles:\n  - url: App.zip\n"_s, feedAddress, true), std::nullopt);
    EXPECT_EQ(release(u"version: 1\npath: App.zip\n"_s, feedAddress, true), std::nullopt);
}

TEST(ElectronRelease, ReadsReleaseDates)
{
    EXPECT_EQ(parseDate(u"2024-05-01T10:20:30.250Z"_s)->toDateTime(),
              QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 250), Qt::UTC));
    EXPECT_EQ(parseDate(u"2024-05-01T10:20:30Z"_s)->toDateTime(),
              QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(parseDate(u"2024-05-01"_s), std::nullopt);
    const auto answer = release(u"version: 1\nreleaseDate: 2024-05-01\nfiles:\n  - url: A.zip\n"_s, feedAddress, true);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->releaseDate, std::nullopt);
}

TEST(ElectronRelease, ArchTagsReadTheWholeURL)
{
    EXPECT_EQ(archTags(u"https://h/arm64/App.zip"_s), (ArchTags{true, false, false}));
    EXPECT_EQ(archTags(u"App-Universal-X64.dmg"_s), (ArchTags{false, true, true}));
    EXPECT_EQ(archTags(u"App.zip"_s), (ArchTags{false, false, false}));
}
