#include "feeds/GitHubReleaseLookup.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "platform/SystemFacts.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <ostream>
#include <stop_token>
#include <variant>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace quillmoss::GitHubCatalog {
void PrintTo(const Release &release, std::ostream *out)
{
    *out << release.version.toStdString() << " at " << release.releaseURL.toString().toStdString() << " download "
         << release.downloadURL.value_or(QUrl()).toString().toStdString() << " delta "
         << release.deltaURL.value_or(QUrl()).toString().toStdString() << (release.isPrerelease ? " pre-release" : "");
}
} // namespace quillmoss::GitHubCatalog

namespace {

struct FeedRelease {
    QString tag;
    QString title;
};

// Entries link to their release pages on `site`, the server the feed is read from.
QByteArray feedOf(const QList<FeedRelease> &releases, const QByteArray &site)
{
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
    for (const FeedRelease &release : releases) {
        feed += "<entry>\n<link rel=\"alternate\" type=\"text/html\" href=\"" + site + "/acme/tool/releases/tag/"
                + QUrl::toPercentEncoding(release.tag) + "\"/>\n<title>" + release.title.toUtf8()
                + "</title>\n</entry>\n";
    }
    return feed + "</feed>\n";
}

// An asset list; a file that starts with "/" is listed as that path as it stands.
QByteArray assetsOf(const QString &tag, const QStringList &files)
{
    QByteArray html = "<div><ul>";
    for (const QString &file : files) {
        const QByteArray path = file.startsWith(u'/')
                                    ? file.toUtf8()
                                    : "/acme/tool/releases/download/" + tag.toUtf8() + '/' + file.toUtf8();
        html += "<li><a href=\"" + path + "\">" + file.toUtf8() + "</a></li>";
    }
    return html + "<li><a href=\"/acme/tool/archive/refs/tags/" + tag.toUtf8()
           + ".zip\">Source code</a></li></ul></div>";
}

class GitHubLookupTest : public ::testing::Test
{
protected:
    void feed(const QList<FeedRelease> &releases, int status = 200)
    {
        m_server.route(u"/acme/tool/releases.atom"_s, test::LoopbackResponse(status, feedOf(releases, site())));
    }
    void assets(const QString &tag, const QStringList &files)
    {
        m_server.route(u"/acme/tool/releases/expanded_assets/"_s + tag,
                       test::LoopbackResponse(200, assetsOf(tag, files)));
    }
    void page(const QString &tag, bool prerelease, int status = 200)
    {
        const QByteArray label = prerelease ? "<span class=\"Label\">Pre-release</span>" : "<span>Latest</span>";
        m_server.route(u"/acme/tool/releases/tag/"_s + tag,
                       test::LoopbackResponse(status, "<html>" + label + "</html>"));
    }

    // The server's origin as a feed writes it, without a trailing slash.
    QByteArray site() const { return m_server.url(u"/"_s).toEncoded(QUrl::StripTrailingSlash | QUrl::RemovePath); }

    GitHubCatalog::Answer lookup(GitHubCatalog::ReleaseQuery query)
    {
        if (query.owner.isEmpty())
            query.owner = u"acme"_s;
        if (query.repo.isEmpty())
            query.repo = u"tool"_s;
        if (!query.appName)
            query.appName = u"Tool"_s;
        return QCoro::waitFor(GitHubCatalog::latestRelease(query, m_session, m_server.url(u"/"_s)));
    }
    static GitHubCatalog::ReleaseQuery installed(const QString &version)
    {
        GitHubCatalog::ReleaseQuery query;
        query.installedShortVersion = version;
        return query;
    }

    // The paths asked, in order, below the repository.
    QStringList asked() const
    {
        QStringList paths;
        for (const auto &request : m_server.requests())
            paths.append(QString::fromUtf8(request.target).remove(u"/acme/tool/releases"_s));
        return paths;
    }

    QUrl downloadOf(const QString &tag, const QString &file) const
    {
        return m_server.url(u"/acme/tool/releases/download/"_s + tag + u'/' + file);
    }
    static GitHubCatalog::Release release(const GitHubCatalog::Answer &answer)
    {
        const auto *found = std::get_if<GitHubCatalog::Release>(&answer);
        return found ? *found : GitHubCatalog::Release{};
    }

    test::LoopbackHttpsServer m_server;
    NetworkHttpClient m_client{{test::LoopbackHttpsServer::authority()}};
    SystemFacts m_facts;
    FeedSession m_session{m_client, m_facts};
};

TEST_F(GitHubLookupTest, FeedStatusDecidesBetweenNoneAndUnavailable)
{
    const struct {
        int status;
        bool unavailable;
    } cases[] = {{404, false}, {503, true}, {429, true}, {500, true}, {200, false}};
    for (const auto &c : cases) {
        feed({}, c.status);
        const auto answer = lookup(installed(u"1.0"_s));
        if (c.unavailable)
            EXPECT_TRUE(std::holds_alternative<GitHubCatalog::Unavailable>(answer)) << c.status;
        else
            EXPECT_TRUE(std::holds_alternative<GitHubCatalog::None>(answer)) << c.status;
    }
    const test::LoopbackRequest request = m_server.requests().first();
    EXPECT_EQ(request.headers.value("User-Agent"), "Quillmoss/1.0");
}

TEST_F(GitHubLookupTest, UnreachableServerIsUnavailableAndUnsafeNamesAskNothing)
{
    GitHubCatalog::ReleaseQuery query = installed(u"1.0"_s);
    query.owner = u"acme"_s;
    query.repo = u".."_s;
    EXPECT_TRUE(std::holds_alternative<GitHubCatalog::None>(lookup(query)));
    query.repo = u"to/ol"_s;
    EXPECT_TRUE(std::holds_alternative<GitHubCatalog::None>(lookup(query)));
    EXPECT_TRUE(m_server.requests().isEmpty());

    QUrl closed = m_server.url(u"/"_s);
    closed.setPort(1);
    GitHubCatalog::ReleaseQuery named = installed(u"1.0"_s);
    named.owner = u"acme"_s;
    named.repo = u"tool"_s;
    const auto answer = QCoro::waitFor(GitHubCatalog::latestRelease(named, m_session, closed));
    EXPECT_TRUE(std::holds_alternative<GitHubCatalog::Unavailable>(answer));
}

TEST_F(GitHubLookupTest, StableNewerReleaseIsCheckedOnItsPageThenOffered)
{
    feed({{u"v2.0"_s, u"Tool 2.0"_s}, {u"v1.9"_s, u"Tool 1.9"_s}});
    assets(u"v2.0"_s, {u"Tool-2.0-arm64.dmg"_s, u"Tool-2.0-x64.dmg"_s, u"Tool-2.0-from-1.0.delta"_s});
    page(u"v2.0"_s, false);
    const auto answer = lookup(installed(u"1.0"_s));
    const GitHubCatalog::Release expected{u"2.0"_s,
                                          m_server.url(u"/acme/tool/releases/tag/v2.0"_s),
                                          downloadOf(u"v2.0"_s, u"Tool-2.0-x64.dmg"_s),
                                          std::nullopt,
                                          downloadOf(u"v2.0"_s, u"Tool-2.0-from-1.0.delta"_s),
                                          std::nullopt,
                                          std::nullopt,
                                          false};
    EXPECT_EQ(release(answer), expected);
    EXPECT_EQ(asked(), (QStringList{u".atom"_s, u"/expanded_assets/v2.0"_s, u"/tag/v2.0"_s}));
}

TEST_F(GitHubLookupTest, CancelledLookupAsksNoFurtherPageAndIsUnavailable)
{
    feed({{u"v2.0"_s, u"Tool 2.0"_s}, {u"v1.9"_s, u"Tool 1.9"_s}});
    page(u"v2.0"_s, false);
    std::stop_source stop;
    // The check is cancelled while the first asset list is on its way.
    m_server.route(u"/acme/tool/releases/expanded_assets/v2.0"_s, [&stop](const test::LoopbackRequest &) {
        stop.request_stop();
        return test::LoopbackResponse(200, assetsOf(u"v2.0"_s, {u"Tool.dmg"_s}));
    });
    assets(u"v1.9"_s, {u"Tool.dmg"_s});

    GitHubCatalog::ReleaseQuery query = installed(u"1.0"_s);
    query.owner = u"acme"_s;
    query.repo = u"tool"_s;
    query.appName = u"Tool"_s;
    const auto answer =
        QCoro::waitFor(GitHubCatalog::latestRelease(query, m_session, m_server.url(u"/"_s), stop.get_token()));
    EXPECT_TRUE(std::holds_alternative<GitHubCatalog::Unavailable>(answer));
    EXPECT_EQ(asked(), (QStringList{u".atom"_s, u"/expanded_assets/v2.0"_s}));
}

TEST_F(GitHubLookupTest, BetasAreFilteredUnlessAdmitted)
{
    feed({{u"v2.0-beta.1"_s, u"Tool 2.0 beta"_s}, {u"v1.9.1"_s, u"Tool 1.9.1"_s}});
    assets(u"v2.0-beta.1"_s, {u"Tool.dmg"_s});
    assets(u"v1.9.1"_s, {u"Tool.dmg"_s});
    page(u"v1.9.1"_s, false);
    EXPECT_EQ(release(lookup(installed(u"1.9"_s))).version, u"1.9.1"_s);
    EXPECT_EQ(asked(), (QStringList{u".atom"_s, u"/expanded_assets/v1.9.1"_s, u"/tag/v1.9.1"_s}));

    GitHubCatalog::ReleaseQuery betas = installed(u"1.9"_s);
    betas.includeBetas = true;
    const auto beta = release(lookup(betas));
    EXPECT_EQ(beta.version, u"2.0-beta.1"_s);
    EXPECT_TRUE(beta.isPrerelease);
    // Returned at once: the beta's page is never read.
    EXPECT_EQ(asked().mid(3), (QStringList{u".atom"_s, u"/expanded_assets/v2.0-beta.1"_s}));

    // An installed pre-release admits pre-releases.
    feed({{u"v2.0-rc.2"_s, u"Tool 2.0 RC 2"_s}});
    assets(u"v2.0-rc.2"_s, {u"Tool.zip"_s});
    const auto rc = release(lookup(installed(u"2.0-rc.1"_s)));
    EXPECT_EQ(rc.version, u"2.0-rc.2"_s);
    EXPECT_TRUE(rc.isPrerelease);
}

TEST_F(GitHubLookupTest, BetaTagsThatAreStableAreJudgedByTheirPage)
{
    feed({{u"v3.0-beta"_s, u"Tool 3.0"_s}});
    assets(u"v3.0-beta"_s, {u"Tool.dmg"_s});
    page(u"v3.0-beta"_s, false);
    GitHubCatalog::ReleaseQuery query = installed(u"2.0"_s);
    query.betaTagsAreStable = true;
    const auto found = release(lookup(query));
    EXPECT_EQ(found.version, u"3.0-beta"_s);
    EXPECT_FALSE(found.isPrerelease);
    EXPECT_EQ(asked().last(), u"/tag/v3.0-beta"_s);
}

TEST_F(GitHubLookupTest, MarkedOrUnreadablePagePassesToTheNextCandidateUnlessPrereleasesAreAllowed)
{
    feed({{u"v2.2"_s, u"Tool 2.2"_s}, {u"v2.1"_s, u"Tool 2.1"_s}, {u"v2.0"_s, u"Tool 2.0"_s}});
    assets(u"v2.2"_s, {u"Tool.dmg"_s});
    assets(u"v2.1"_s, {u"Tool.dmg"_s});
    assets(u"v2.0"_s, {u"Tool.dmg"_s});
    page(u"v2.2"_s, false, 500); // cannot be read
    page(u"v2.1"_s, true);
    const auto stable = release(lookup(installed(u"2.0"_s)));
    // 2.0 is not newer than the installed 2.0: offered without reading its page.
    EXPECT_EQ(stable.version, u"2.0"_s);
    EXPECT_FALSE(stable.isPrerelease);
    EXPECT_EQ(asked(), (QStringList{u".atom"_s, u"/expanded_assets/v2.2"_s, u"/tag/v2.2"_s, u"/expanded_assets/v2.1"_s,
                                    u"/tag/v2.1"_s, u"/expanded_assets/v2.0"_s}));

    GitHubCatalog::ReleaseQuery betas = installed(u"2.0"_s);
    betas.includeBetas = true;
    const auto admitted = release(lookup(betas));
    EXPECT_EQ(admitted.version, u"2.2"_s);
    EXPECT_TRUE(admitted.isPrerelease);
}

TEST_F(GitHubLookupTest, AtMostTwentyCandidatesAreExamined)
{
    QList<FeedRelease> releases;
    for (int minor = 30; minor > 5; --minor) {
        const QString tag = u"v1.%1"_s.arg(minor);
        releases.append({tag, u"Tool 1.%1"_s.arg(minor)});
        assets(tag, {u"Tool-windows.zip"_s, u"Tool-linux.AppImage"_s});
    }
    feed(releases);
    EXPECT_TRUE(std::holds_alternative<GitHubCatalog::None>(lookup(installed(u"1.0"_s))));
    EXPECT_EQ(m_server.requests().size(), 1 + GitHubCatalog::maxCandidates);
    EXPECT_EQ(asked().last(), u"/expanded_assets/v1.11"_s);
}

TEST_F(GitHubLookupTest, ReleasesNamedAfterTheAppAreExaminedFirst)
{
    feed({{u"helper-v5.0"_s, u"Helper 5.0"_s}, {u"tool-v2.0"_s, u"Tool 2.0"_s}});
    assets(u"helper-v5.0"_s, {u"Helper.dmg"_s});
    assets(u"tool-v2.0"_s, {u"Tool.dmg"_s});
    page(u"tool-v2.0"_s, false);
    EXPECT_EQ(release(lookup(installed(u"1.0"_s))).version, u"2.0"_s);
    EXPECT_EQ(asked().at(1), u"/expanded_assets/tool-v2.0"_s);
}

TEST_F(GitHubLookupTest, JavaPackagedAppsCompareMappedVersions)
{
    feed({{u"v1.0.0-beta"_s, u"Tool 1.0.0 beta"_s}, {u"v0.9.2"_s, u"Tool 0.9.2"_s}});
    assets(u"v0.9.2"_s, {u"Tool.dmg"_s});
    page(u"v0.9.2"_s, false);
    GitHubCatalog::ReleaseQuery query = installed(u"1.9.1"_s);
    query.javaPackaged = true;
    EXPECT_EQ(release(lookup(query)).version, u"1.9.2"_s);
    // The beta's tag still marks it as a pre-release: it is filtered out unasked.
    EXPECT_EQ(asked(), (QStringList{u".atom"_s, u"/expanded_assets/v0.9.2"_s, u"/tag/v0.9.2"_s}));
}

TEST_F(GitHubLookupTest, TagIsOnePercentEncodedPathComponent)
{
    m_server.route(u"/acme/tool/releases.atom"_s,
                   test::LoopbackResponse(200, "<feed><entry><link href=\"" + site()
                                                   + "/acme/tool/releases/tag/v2.0%2F..%2F..%2Fx%3Fy\"/>"
                                                     "<title>Tool 2.0</title></entry></feed>"));
    lookup(installed(u"1.0"_s));
    ASSERT_EQ(m_server.requests().size(), 2);
    EXPECT_EQ(m_server.requests().at(1).target, "/acme/tool/releases/expanded_assets/v2.0%2F..%2F..%2Fx%3Fy");
}

TEST_F(GitHubLookupTest, DownloadsComeOnlyFromTheProjectAskedOnTheFeedsOwnSite)
{
    // The newest release lists only other projects' files; its page links to another site.
    const QByteArray elsewhere = "<entry><link href=\"https://evil.example/acme/tool/releases/tag/v3.0\"/>"
                                 "<title>Tool 3.0</title></entry>";
    QByteArray body = feedOf({{u"v2.1"_s, u"Tool 2.1"_s}, {u"v2.0"_s, u"Tool 2.0"_s}}, site());
    body.replace("<feed xmlns=\"http://www.w3.org/2005/Atom\">\n", "<feed>" + elsewhere);
    m_server.route(u"/acme/tool/releases.atom"_s, test::LoopbackResponse(200, body));
    assets(u"v2.1"_s, {u"/mallory/tool/releases/download/v2.1/Tool.dmg"_s,
                       u"/acme/tool/releases/download/%2e%2e/%2e%2e/%2e%2e/%2e%2e/mallory/tool/Tool.dmg"_s,
                       u"/acme/tool/releases/download/v2.1//Tool.dmg"_s});
    assets(u"v2.0"_s, {u"/mallory/tool/releases/download/v2.0/Tool-x64.dmg"_s, u"Tool.dmg"_s});
    page(u"v2.0"_s, false);
    const auto found = release(lookup(installed(u"1.0"_s)));
    EXPECT_EQ(found.version, u"2.0"_s);
    EXPECT_EQ(found.downloadURL, downloadOf(u"v2.0"_s, u"Tool.dmg"_s));
    // The entry without a page of its own has no tag to ask about.
    EXPECT_EQ(asked(),
              (QStringList{u".atom"_s, u"/expanded_assets/v2.1"_s, u"/expanded_assets/v2.0"_s, u"/tag/v2.0"_s}));
}

TEST_F(GitHubLookupTest, UnknownInstalledVersionTakesTheFirstStableReleaseUnchecked)
{
    feed({{u"v2.0"_s, u"Tool 2.0"_s}});
    assets(u"v2.0"_s, {u"Tool.dmg"_s});
    const auto found = release(lookup(installed(u" "_s)));
    EXPECT_EQ(found.version, u"2.0"_s);
    EXPECT_EQ(asked(), (QStringList{u".atom"_s, u"/expanded_assets/v2.0"_s}));
}

} // namespace
