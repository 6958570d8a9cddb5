#include "checker/CheckerFixtures.h"
#include "checker/ElectronAnswer.h"
#include "checker/UpdateChecker.h"
#include "core/NetworkHttpClient.h"
#include "feeds/ElectronFeed.h"
#include "feeds/FeedSession.h"
#include "support/Await.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <ostream>
#include <stop_token>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace quillmoss {
void PrintTo(const UpdateChecker::ElectronAnswer &answer, std::ostream *out)
{
    if (std::holds_alternative<UpdateChecker::ElectronAnswer::Offline>(answer.value)) {
        *out << "offline";
    } else if (std::holds_alternative<UpdateChecker::ElectronAnswer::Unusable>(answer.value)) {
        *out << "unusable";
    } else {
        const auto &answered = std::get<UpdateChecker::ElectronAnswer::Answered>(answer.value);
        *out << "answered, listed \"" << answered.listed.version.toStdString() << '"'
             << (answered.listed.appleSiliconOnly ? " (Apple silicon only)" : "") << ", release ";
        if (answered.release)
            *out << answered.release->version.toStdString() << " at "
                 << answered.release->downloadURL.toString().toStdString();
        else
            *out << "none";
    }
}
} // namespace quillmoss

namespace {

using Answer = UpdateChecker::ElectronAnswer;

const QString feedPath = u"/app/latest-mac.yml"_s;
const QString releaseDate = u"2024-05-01T10:00:00.000Z"_s;

// A feed naming `version` and offering `files` (relative to the feed), each with a digest and a
// size derived from its name.
QByteArray feedText(const QString &version, const QStringList &files)
{
    QByteArray text = "version: " + version.toUtf8() + "\nfiles:\n";
    for (const QString &file : files) {
        text += "  - url: " + file.toUtf8() + "\n    sha512: sha-of-" + file.toUtf8()
                + "\n    size: " + QByteArray::number(file.size() * 1000) + '\n';
    }
    return text + "releaseDate: '" + releaseDate.toUtf8() + "'\n";
}

// The release the feed above offers through `file`.
ElectronFeed::Release releaseOf(const test::CheckerHarness &harness, const QString &version, const QString &file)
{
    return {version, harness.server.url(u"/app/"_s + file), file.size() * 1000, u"sha-of-"_s + file,
            ElectronFeed::parseDate(releaseDate)};
}

// An https address where nothing listens any more.
QUrl refusedURL()
{
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost))
        ADD_FAILURE() << "no free port";
    const quint16 port = listener.serverPort();
    listener.close();
    return QUrl(u"https://127.0.0.1:%1/app/latest-mac.yml"_s.arg(port));
}

InstalledApp electronCopy(InstalledApp app)
{
    app.source = UpdateSource::electronFeed;
    return app;
}

AppRecord recordOf(InstalledApp app)
{
    AppRecord record;
    record.app = std::move(app);
    return record;
}

const char *const intel = "x86_64";
const char *const appleSilicon = "aarch64";

TEST(ElectronFeedCheck, AnswerFollowsStatusBodyAndThisMacsProcessor)
{
    enum class Kind { unusable, answered };
    const struct {
        const char *what;
        int status;
        QByteArray body;
        const char *machine;
        Kind kind;
        QString listed;
        bool appleSiliconOnly;
        QString releaseFile; // empty: no release for this Mac
    } cases[] = {
        {"not found", 404, feedText(u"2.0.0"_s, {u"App.zip"_s}), intel, Kind::unusable, {}, false, {}},
        {"server trouble", 503, feedText(u"2.0.0"_s, {u"App.zip"_s}), intel, Kind::unusable, {}, false, {}},
        {"not UTF-8", 200, "version: 2.0.0\nfiles:\n  - url: App\xff.zip\n", intel, Kind::unusable, {}, false, {}},
        {"no version key", 200, "files:\n  - url: App.zip\n", intel, Kind::unusable, {}, false, {}},
        {"empty version is read", 200, feedText(u""_s, {u"App.zip"_s}), intel, Kind::answered, u""_s, false, {}},
        {"arm64 only on Intel",
         200,
         feedText(u"2.0.0"_s, {u"App-2.0.0-arm64.zip"_s}),
         intel,
         Kind::answered,
         u"2.0.0"_s,
         true,
         {}},
        {"arm64 only on Apple silicon", 200, feedText(u"2.0.0"_s, {u"App-2.0.0-arm64.dmg"_s, u"App-2.0.0-arm64.zip"_s}),
         appleSilicon, Kind::answered, u"2.0.0"_s, false, u"App-2.0.0-arm64.zip"_s},
        {"Intel only on Apple silicon",
         200,
         feedText(u"2.0.0"_s, {u"App-2.0.0-x64.zip"_s}),
         appleSilicon,
         Kind::answered,
         u"2.0.0"_s,
         false,
         {}},
        {"Windows only", 200, feedText(u"2.0.0"_s, {u"App-2.0.0.exe"_s}), intel, Kind::answered, u"2.0.0"_s, false, {}},
        {"zip before dmg, own mark before universal", 200,
         feedText(u"2.0.0"_s, {u"App-2.0.0.dmg"_s, u"App-2.0.0-universal.zip"_s, u"App-2.0.0-x64.zip"_s}), intel,
         Kind::answered, u"2.0.0"_s, false, u"App-2.0.0-x64.zip"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::CheckerHarness harness;
        harness.facts.setMachine(QString::fromLatin1(c.machine));
        harness.server.route(feedPath, test::LoopbackResponse(c.status, c.body));

        Answer expected;
        if (c.kind == Kind::answered) {
            Answer::Answered answered;
            answered.listed = {c.listed, c.appleSiliconOnly};
            if (!c.releaseFile.isEmpty())
                answered.release = releaseOf(harness, c.listed, c.releaseFile);
            expected.value = answered;
        }
        EXPECT_EQ(test::settle(harness.checker.checkElectronFeed(harness.server.url(feedPath))), expected);
    }
}

TEST(ElectronFeedCheck, SendsNoUserAgentOfItsOwn)
{
    test::CheckerHarness harness;
    harness.server.route(feedPath, test::LoopbackResponse(200, feedText(u"2.0.0"_s, {})));
    test::settle(harness.checker.checkElectronFeed(harness.server.url(feedPath)));
    ASSERT_EQ(harness.server.requests().size(), 1);
    EXPECT_FALSE(harness.server.requests().first().headers.value("User-Agent").contains("Quillmoss"));
}

TEST(ElectronFeedCheck, CancelledCheckReadsNoAnswerFromTheFeed)
{
    test::CheckerHarness harness;
    std::stop_source stop;
    // Cancelled while the feed answers: whether the request or the reading is cut short, the
    // feed could not be asked.
    harness.server.route(feedPath, [&stop](const test::LoopbackRequest &) {
        stop.request_stop();
        return test::LoopbackResponse(200, feedText(u"2.0.0"_s, {u"App.zip"_s}));
    });
    EXPECT_EQ(test::settle(harness.checker.checkElectronFeed(harness.server.url(feedPath), stop.get_token())),
              Answer{Answer::Offline{}});
}

TEST(ElectronStep, UnreachableFeedFailsTheCheckAsAnElectronApp)
{
    const struct {
        const char *what;
        bool trustsServer;
        bool serverListens;
    } cases[] = {{"connection refused", true, false}, {"untrusted certificate", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::CheckerHarness harness;
        harness.server.route(feedPath, test::LoopbackResponse(200, feedText(u"2.0.0"_s, {u"Chat.zip"_s})));
        // A client without the test authority fails the TLS handshake.
        NetworkHttpClient stranger;
        FeedSession strangerSession(stranger, harness.facts);
        if (!c.trustsServer)
            harness.checker.metadataSession = &strangerSession;
        const QUrl feed = c.serverListens ? harness.server.url(feedPath) : refusedURL();

        EXPECT_EQ(test::settle(harness.checker.checkElectronFeed(feed)), Answer{Answer::Offline{}});
        const InstalledApp app = test::installedApp(u"Chat"_s, u"1.9.0"_s);
        AppRecord expected = recordOf(electronCopy(app));
        expected.checkFailed = true;
        const std::optional<AppRecord> record = test::settle(harness.checker.electronStep(app, feed));
        ASSERT_TRUE(record);
        EXPECT_EQ(test::jsonOf(*record), test::jsonOf(expected));
    }
}

TEST(ElectronStep, PassesOnOrSettlesWithoutAnUpdate)
{
    enum class Outcome { passes, settles, blockedForAppleSilicon };
    const struct {
        const char *what;
        int status;
        QByteArray body;
        const char *machine;
        Outcome outcome;
    } cases[] = {
        {"unusable feed", 404, {}, intel, Outcome::passes},
        {"same version, nothing for this Mac", 200, feedText(u"1.9.0"_s, {u"App.exe"_s}), intel, Outcome::settles},
        {"empty version", 200, feedText(u""_s, {u"App.zip"_s}), intel, Outcome::settles},
        {"older release", 200, feedText(u"1.8.2"_s, {u"App.zip"_s}), intel, Outcome::settles},
        {"newer, only for Apple silicon", 200, feedText(u"2.0.0"_s, {u"App-arm64.zip"_s, u"App-aarch64.dmg"_s}), intel,
         Outcome::blockedForAppleSilicon},
        // Nothing this Mac can download, yet not for want of Apple silicon: a later source may have it.
        {"newer, no files", 200, feedText(u"2.0.0"_s, {}), intel, Outcome::passes},
        {"newer, only Windows files", 200, feedText(u"2.0.0"_s, {u"App.exe"_s, u"App.msi"_s}), intel, Outcome::passes},
        {"newer, only Intel files on Apple silicon", 200, feedText(u"2.0.0"_s, {u"App-x64.zip"_s}), appleSilicon,
         Outcome::passes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::CheckerHarness harness;
        harness.facts.setMachine(QString::fromLatin1(c.machine));
        harness.server.route(feedPath, test::LoopbackResponse(c.status, c.body));
        const InstalledApp app = test::installedApp(u"Chat"_s, u"1.9.0"_s);

        const std::optional<AppRecord> record =
            test::settle(harness.checker.electronStep(app, harness.server.url(feedPath)));
        if (c.outcome == Outcome::passes) {
            EXPECT_FALSE(record) << test::jsonOf(*record).toStdString();
            continue;
        }
        AppRecord expected = recordOf(electronCopy(app));
        if (c.outcome == Outcome::blockedForAppleSilicon)
            expected.blocked = BlockedUpdate{u"2.0.0"_s, std::nullopt, BlockedUpdate::AppleSilicon{}};
        ASSERT_TRUE(record);
        EXPECT_EQ(test::jsonOf(*record), test::jsonOf(expected));
    }
}

TEST(ElectronStep, NewerReleaseForThisMacIsTheCandidate)
{
    const struct {
        const char *what;
        const char *machine;
        QString installed;
        std::optional<QString> installedBuild;
        QString version;
        QStringList files;
        QString chosen;
    } cases[] = {
        // The installed build is never consulted: 1.2.3 beats 1.2 although build 1.2.5 is higher.
        {"zip before dmg, build ignored",
         intel,
         u"1.2"_s,
         u"1.2.5"_s,
         u"1.2.3"_s,
         {u"Chat-1.2.3-x64.dmg"_s, u"Chat-1.2.3-x64.zip"_s},
         u"Chat-1.2.3-x64.zip"_s},
        {"arm64 zip on Apple silicon",
         appleSilicon,
         u"1.9.0"_s,
         std::nullopt,
         u"2.0.0"_s,
         {u"Chat-2.0.0-x64.zip"_s, u"Chat-2.0.0-arm64.dmg"_s, u"Chat-2.0.0-arm64.zip"_s},
         u"Chat-2.0.0-arm64.zip"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::CheckerHarness harness;
        harness.facts.setMachine(QString::fromLatin1(c.machine));
        harness.server.route(feedPath, test::LoopbackResponse(200, feedText(c.version, c.files)));
        const InstalledApp app = test::installedApp(u"Chat"_s, c.installed, c.installedBuild);

        const ElectronFeed::Release release = releaseOf(harness, c.version, c.chosen);
        AvailableUpdate candidate;
        candidate.shortVersion = c.version;
        candidate.downloadURL = release.downloadURL;
        candidate.downloadSize = release.size;
        candidate.publishedAt = release.releaseDate;
        candidate.via = UpdateSource::electronFeed;
        candidate.sha512 = release.sha512;
        // The size came with the feed, so finishing neither probes nor measures the bundle.
        AppRecord expected = recordOf(electronCopy(app));
        expected.update = candidate;

        const std::optional<AppRecord> record =
            test::settle(harness.checker.electronStep(app, harness.server.url(feedPath)));
        ASSERT_TRUE(record);
        EXPECT_EQ(test::jsonOf(*record), test::jsonOf(expected));
        EXPECT_EQ(harness.server.requests().size(), 1);
    }
}

} // namespace
