/*
 * Each test prepares one or more sources for an app, a Homebrew cask, an appcast feed or a cask
 * index, and installs it through the fixture's install(), whose result text() turns into the words
 * a user would read. The tests then look past that text at the brew calls, the requests the
 * loopback server saw and the bundles on disk, which tell the route taken. Brew calls and server
 * requests pile up within a test, so counts after several installs cover all of them. Casks, feeds
 * and scripted answers have to be in place before install() is called.
 */
#include "MoveRunFixture.h"

#include "platform/SigningFacts.h"
#include "support/SampleFeeds.h"

#include <QFile>
#include <QProcessEnvironment>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The first text is expected when an app has no source that may be used, the second when its feed
// was fetched but held no release to install.
const QString couldNotDownload = u"The download didn’t finish. Try again."_s;
const QString couldNotInstall = u"It couldn’t be installed."_s;

class MoveInstall : public MoveRunTest
{
protected:
    // The name decides everything else: "Both" becomes com.example.both and Both.app. A bundle
    // made with builtApp() has to use the same name and ID to count as this app.
    static App app(const char *name, const char *token = nullptr, const char *feed = nullptr)
    {
        App made = makeApp({nullptr, nullptr, token, false, feed});
        made.name = QString::fromUtf8(name);
        made.bundleID = u"com.example."_s + made.name.toLower();
        made.fileName = made.name + u".app"_s;
        return made;
    }

    // An appcast at `path` whose one release is `bundle` zipped.
    QUrl serveFeed(const QString &path, const QString &bundle)
    {
        // The archive sits next to the feed, so /both.xml offers /both.xml.zip. The appcast says
        // 1.0 because builtApp() stamps that version.
        const QUrl download = serveZipped(path + u".zip"_s, bundle);
        server.route(path, LoopbackResponse(200, SampleFeeds::appcast(u"1.0"_s, download)));
        return server.url(path);
    }

    // The cask index the update check would load, as the fake network answers it.
    void serveCaskIndex(const QByteArray &casks)
    {
        // This goes through the fake client, not the loopback server, so loading the index never
        // shows up in server.requests().
        http.route(caskLoader.caskIndexUrl(), FakeHttpResponse(200, casks));
    }

    static QByteArray cask(const QString &token, const QString &url)
    {
        // The token fills both the first and the third place, so the cask "zipped" promises
        // zipped.app and the bundle has to be built under that lower-case name.
        return uR"({"token":"%1","version":"1.0","url":"%2","artifacts":[{"app":["%3.app"]}]})"_s.arg(token, url, token)
            .toUtf8();
    }
};

} // namespace

TEST_F(MoveInstall, HomebrewReinstallsWhatItListsAndInstallsTheRest)
{
    // `listed` puts the cask on the shelf beforehand, `queryHangs` delays the answer to the list
    // query, and `verb` is the brew command that must follow.
    struct Case {
        const char *name;
        bool listed;
        bool queryHangs;
        const char *verb;
    };
    // The last case is listed too, yet expects "install": without an answer in time the cask is
    // treated as one Homebrew doesn't have.
    const Case cases[] = {
        {"Listed", true, false, "reinstall"},
        {"Fresh", false, false, "install"},
        {"Unanswered", true, true, "install"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A cask of its own each: an install shelves the cask it installed.
        const QString token = QString::fromUtf8(c.name).toLower();
        // The feed gives the install a second route to choose from. This test serves nothing at
        // that address, so a result of "installed" has to come from Homebrew.
        App wanted = app(c.name, nullptr, "https://127.0.0.1:1/never.xml");
        wanted.homebrewToken = token;
        managers.provideCask(token, builtApp(wanted.name, wanted.bundleID), applications());
        if (c.listed)
            managers.install(ToolShelf::casks, token, u"1.0"_s, u"1.0"_s);
        // The delay has to outlast the wait for the query while the whole install still ends
        // within the 60 seconds that install() allows.
        if (c.queryHangs)
            managers.slowDown(ToolCommand::brewCaskListed, 20s);
        // The call log runs through all cases, so each one looks only at what was added: the
        // second case starts at index 2 and reads calls 2 and 3.
        const qsizetype before = brewCalls().size();
        EXPECT_EQ(text(install(wanted)), u"installed"_s);
        const QList<QStringList> calls = brewCalls().mid(before);
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls[0], (QStringList{u"list"_s, u"--cask"_s, token}));
        EXPECT_EQ(calls[1], (QStringList{QString::fromUtf8(c.verb), u"--cask"_s, token}));
        EXPECT_TRUE(server.requests().isEmpty());

        // Environments are numbered like the calls, so `before` is the list query and the next one
        // is the install.
        QProcessEnvironment query = managers.environment(u"brew"_s, int(before));
        const QProcessEnvironment installing = managers.environment(u"brew"_s, int(before) + 1);
        // The variable may be the sole difference between the two environments. Adding it to the
        // query's copy and comparing the whole sets catches any other variable that differs.
        EXPECT_FALSE(query.contains(u"HOMEBREW_NO_AUTO_UPDATE"_s));
        query.insert(u"HOMEBREW_NO_AUTO_UPDATE"_s, u"1"_s);
        EXPECT_EQ(query, installing);
        // Both the answer and the delay are put back, so a case added after the hanging one starts
        // with a prompt brew.
        managers.resetAnswer(ToolCommand::brewCaskListed);
        managers.slowDown(ToolCommand::brewCaskListed, 0ms);
    }
}

TEST_F(MoveInstall, HomebrewFailuresAndWhereTheAppIsLookedFor)
{
    struct Case {
        const char *name;
        ToolAnswer install;
        std::chrono::milliseconds delay;
        bool intoHome;
        const char *installedName;
        QString expected;
    };
    // A brew that hangs ends with the same text as one that exits with 1. "Renamed" has brew
    // succeed but leave Other.app, so the search for Renamed.app comes up empty.
    const Case cases[] = {
        {"Failing", {.exitCode = 1}, 0ms, false, nullptr, u"Homebrew couldn’t install it."_s},
        {"Hanging", {.delay = 20s}, 0ms, false, nullptr, u"Homebrew couldn’t install it."_s},
        {"Homely", {}, 0ms, true, nullptr, u"installed"_s},
        {"Renamed", {}, 0ms, false, "Other.app", u"Homebrew finished, but the app isn’t in Applications."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const App wanted = app(c.name, "caskname");
        managers.provideCask(u"caskname"_s, builtApp(wanted.name, wanted.bundleID),
                             c.intoHome ? homeApplications() : applications(),
                             c.installedName ? QString::fromUtf8(c.installedName) : QString());
        const bool scripted = c.install.exitCode != 0 || c.install.delay.count() > 0;
        if (scripted)
            managers.answer(ToolCommand::brewInstallCask, c.install);
        EXPECT_EQ(text(install(wanted)), c.expected);
        // All cases share one token and command, so a scripted failure left behind would spoil the
        // next case.
        if (scripted)
            managers.resetAnswer(ToolCommand::brewInstallCask);
    }
    // The bundle went into the home folder's Applications, and the lookup by file name has to find
    // it there as well.
    EXPECT_TRUE(QFileInfo::exists(homeApplications() + u"/Homely.app"_s));
    EXPECT_EQ(center.installedAppURL(u"Homely.app"_s), QUrl::fromLocalFile(homeApplications() + u"/Homely.app"_s));
}

TEST_F(MoveInstall, HomebrewsAppMustComeFromTheFilesTeam)
{
    struct Case {
        const char *name;
        std::optional<QString> expectedTeam;
        std::optional<QString> sealTeam;
        QString expected;
    };
    // The team in the file is compared with the seal of what brew placed. "Forged" has a signer to
    // name in the message; "Bare" has no seal, so the text stays general. With no team in the
    // file, as in "Unasked", even an unsealed bundle is accepted.
    const Case cases[] = {
        {"Forged", u"ABC"_s, u"XYZ"_s, u"The update is signed by Jane Dev, not the developer of the installed copy."_s},
        {"Bare", u"ABC"_s, std::nullopt, u"The update is signed by a different developer."_s},
        {"Unasked", std::nullopt, std::nullopt, u"installed"_s},
        {"Proper", u"ABC"_s, u"ABC"_s, u"installed"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        App wanted = app(c.name, "teamed");
        wanted.teamID = c.expectedTeam;
        managers.provideCask(u"teamed"_s, builtApp(wanted.name, wanted.bundleID, c.sealTeam, u"Jane Dev"_s),
                             applications());
        EXPECT_EQ(text(install(wanted)), c.expected);
        const QString placed = applications() + u'/' + wanted.fileName;
        const bool refused = c.expected != u"installed"_s;
        // Brew has already put the app in Applications when the teams are compared, so a refusal
        // has to move it to the Trash and not just report the error.
        EXPECT_EQ(trash.trashed().contains(placed), refused);
        EXPECT_EQ(QFileInfo::exists(placed), !refused);
    }
}

TEST_F(MoveInstall, WithoutHomebrewTheFeedIsFetchedAsABrowserWould)
{
    const App both = app("Both", "both");
    App viaFeed = both;
    // Only the feed's build is sealed, which lets the last check tell the two apart. Both builds
    // share the folder named after the bundle ID, so this one must be zipped before the cask's is
    // built over it.
    viaFeed.feedURL = serveFeed(u"/both.xml"_s, builtApp(u"Both"_s, both.bundleID, u"BOTH123456"_s));
    managers.provideCask(u"both"_s, builtApp(u"Both"_s, both.bundleID), applications());

    EXPECT_EQ(text(install(viaFeed)), u"installed"_s);
    EXPECT_EQ(brewCalls().size(), 2);
    EXPECT_TRUE(server.requests().isEmpty());

    // Without this the first install's copy would still be there, and the second install wouldn't
    // start from an empty place.
    QDir(applications() + u"/Both.app"_s).removeRecursively();
    managers.unlinkBrew();
    EXPECT_EQ(text(install(viaFeed)), u"installed"_s);
    // Still the two calls of the first install: with brew unlinked none is added.
    EXPECT_EQ(brewCalls().size(), 2);
    const QList<LoopbackRequest> requests = server.requests();
    // One request for the feed, then one for the archive it names.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, u"/both.xml"_s);
    EXPECT_FALSE(requests[0].headers.value("User-Agent").startsWith("Quillmoss"));
    EXPECT_EQ(SigningFacts::teamIdentifier(QUrl::fromLocalFile(applications() + u"/Both.app"_s)), u"BOTH123456"_s);
}

TEST_F(MoveInstall, FeedsThatOfferNothingFailWithTheGenericText)
{
    managers.unlinkBrew();
    // The one release asks for system 99.0, so the feed is well formed but has nothing this system
    // can run.
    const QByteArray newerOnly = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
<item><title>2.0</title><sparkle:version>2.0</sparkle:version><sparkle:minimumSystemVersion>99.0</sparkle:minimumSystemVersion>
<enclosure url="https://127.0.0.1:1/x.zip" length="10" type="application/octet-stream"/></item>
</channel></rss>)";
    struct Case {
        const char *path;
        LoopbackResponse answer;
    };
    const Case cases[] = {
        {"/error.xml", LoopbackResponse(404, "<html><body>Not found</body></html>")},
        {"/newer.xml", LoopbackResponse(200, newerOnly)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        server.route(QString::fromUtf8(c.path), c.answer);
        App wanted = app("Feedless");
        wanted.feedURL = server.url(QString::fromUtf8(c.path));
        EXPECT_EQ(text(install(wanted)), couldNotInstall);
    }
    // One request per feed, so neither was asked for a second time.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(MoveInstall, WithoutHomebrewOnlyADirectCaskDownloadIsInstalled)
{
    managers.unlinkBrew();
    const QUrl zipped =
        serveZipped(u"/zipped/Zipped.zip"_s, builtApp(u"zipped"_s, u"com.example.zipped"_s, u"ZIP1234567"_s));
    // The index holds three casks; "unknown" is left out on purpose, to be looked up in vain.
    serveCaskIndex('[' + cask(u"zipped"_s, zipped.toString()) + ','
                   + cask(u"packaged"_s, server.url(u"/packaged.pkg"_s).toString()) + ','
                   + cask(u"plain"_s, u"http://127.0.0.1:1/plain.zip"_s) + ']');
    struct Case {
        const char *token;
        QString expected;
    };
    // "packaged" points to a .pkg, "plain" to an http address, and "unknown" isn't in the index.
    // Only "zipped" is an archive of an app over https.
    const Case cases[] = {
        {"packaged", couldNotDownload},
        {"plain", couldNotDownload},
        {"unknown", couldNotDownload},
        {"zipped", u"installed"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        App wanted = app(c.token, c.token);
        EXPECT_EQ(text(install(wanted)), c.expected);
    }
    EXPECT_TRUE(QFileInfo::exists(applications() + u"/zipped.app"_s));
    // The single request is for the zip, so the .pkg on the same server was turned down by its
    // address, before any download.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().path, u"/zipped/Zipped.zip"_s);
}

TEST_F(MoveInstall, HostileFilesTouchNothingOutsideTheirPlace)
{
    server.route(u"/plain.xml"_s, LoopbackResponse(200, SampleFeeds::appcast(u"1.0"_s, server.url(u"/x.zip"_s))));
    // The route exists and host, port and path stay right; only the scheme changes, so the refusal
    // has to come from that.
    QUrl plainFeed = server.url(u"/plain.xml"_s);
    plainFeed.setScheme(u"http"_s);
    // Each entry breaks one rule: a file name with folders in it, a token that reads as an option,
    // one that names a tap, a feed that isn't https, or a token starting with dots.
    const App hostile[] = {
        makeApp({"com.up", "../../x.app", "okay"}),
        makeApp({"com.option", "x.app", "-v"}),
        makeApp({"com.tap", "x.app", "user/tap/x"}),
        makeApp({"com.file", "x.app", nullptr, false, "file:///etc/passwd"}),
        makeApp({"com.plain", "x.app", nullptr, false, plainFeed.toString().toUtf8().constData()}),
        makeApp({"com.dots", "x.app", "..app"}),
        // Names that do not print would reach Applications, the history and the Brewfile as
        // they are.
        makeApp({"com.break", "new\nline.app", "okay"}),
        makeApp({"com.name\nInstalled", "x.app", "okay"}),
        makeApp({"com.turned\u202eppa", "x.app", "okay"}),
    };
    // The cask exists, so entries with the token "okay" can't fail merely because Homebrew doesn't
    // know it.
    managers.provideCask(u"okay"_s, builtApp(u"x"_s, u"com.up"_s), applications());
    MoveFile file;
    // Every app is tried alone here and again below as part of a whole run, since both ways have
    // to refuse it.
    for (const App &each : hostile) {
        file.apps.append(each);
        EXPECT_EQ(text(install(each)), couldNotDownload) << each.bundleID.toStdString();
    }
    center.present(file);
    center.setSelected(ids({"com.up", "com.option", "com.tap", "com.file", "com.plain", "com.dots", "com.break",
                            "com.name\nInstalled", "com.turned\u202eppa"}));
    runToEnd();
    // The run drops these apps before they get a state, so they don't even show as failed.
    EXPECT_TRUE(center.states().isEmpty());
    EXPECT_TRUE(brewCalls().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(http.requests().isEmpty());
    for (const QString &outside : {testRoot() + u"/x.app"_s, systemRoot() + u"/x.app"_s, applications() + u"/x.app"_s})
        EXPECT_FALSE(QFileInfo::exists(outside)) << outside.toStdString();
    EXPECT_FALSE(QFileInfo::exists(applications() + u"/new\nline.app"_s));
    EXPECT_TRUE(history->entries().isEmpty());
    EXPECT_EQ(center.installedAppURL(u"../Applications/x.app"_s), std::nullopt);
}
