#include "feeds/SourcesList.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "platform/UserFolders.h"
#include "support/FakeClock.h"
#include "support/FakeHttpClient.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"
#include "support/SigningKey.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <stop_token>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using test::readFile;
using test::writeFile;

namespace {

const QByteArray remoteDocument =
    R"({"apps":{"Remote.App":{"name":"Remote","feed":"https://remote.example/appcast.xml"}}})";
const QByteArray localDocument = R"({"apps":{"Local.App":{"name":"Local","github":"local/app"}}})";

class SourcesListTest : public ::testing::Test
{
protected:
    QString folder() const { return m_folders.applicationSupport(); }
    QString documentPath() const { return folder() + u"/sources.json"_s; }
    QString signaturePath() const { return folder() + u"/sources.json.sig"_s; }

    QByteArray signatureOf(const QByteArray &document) const { return m_key.sign(document).toBase64(); }

    // The local pair, dated `age` before the clock's now.
    void writeLocalPair(const QByteArray &document, const QByteArray &signature, std::chrono::seconds age)
    {
        QDir().mkpath(folder());
        writeFile(signaturePath(), signature);
        writeFile(documentPath(), document);
        QFile file(documentPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(m_clock.now().addSecs(-age.count()), QFileDevice::FileModificationTime));
    }

    void serve(const QByteArray &document, const QByteArray &signature)
    {
        m_server.route(u"/sources.json"_s, test::LoopbackResponse(200, document));
        m_server.route(u"/sources.json.sig"_s, test::LoopbackResponse(200, signature));
    }

    SourcesList load(bool force)
    {
        SourcesList list(m_client, m_clock, m_folders, m_key.publicKeyBase64(), m_server.url(u"/sources.json"_s));
        QCoro::waitFor(list.load(force));
        return list;
    }

    test::SigningKey m_key;
    test::LoopbackHttpsServer m_server;
    NetworkHttpClient m_client{{test::LoopbackHttpsServer::authority()}};
    test::FakeClock m_clock;
    UserFolders m_folders;
};

TEST_F(SourcesListTest, YoungVerifiedLocalPairIsUsedWithoutARequest)
{
    writeLocalPair(localDocument, signatureOf(localDocument), 86'399s);
    serve(remoteDocument, signatureOf(remoteDocument));

    const SourcesList list = load(false);

    EXPECT_TRUE(list.entryForBundleID(u"local.app"));
    EXPECT_FALSE(list.entryForBundleID(u"remote.app"));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SourcesListTest, ForcedLoadDownloadsAndReplacesTheYoungPair)
{
    writeLocalPair(localDocument, signatureOf(localDocument), 60s);
    serve(remoteDocument, signatureOf(remoteDocument));

    const SourcesList list = load(true);

    EXPECT_TRUE(list.entryForBundleID(u"remote.app"));
    EXPECT_FALSE(list.entryForBundleID(u"local.app"));
    ASSERT_EQ(m_server.requests().size(), 2);
    EXPECT_EQ(m_server.requests()[0].path, u"/sources.json"_s);
    EXPECT_EQ(m_server.requests()[1].path, u"/sources.json.sig"_s);
    EXPECT_EQ(m_server.requests()[0].headers.value("User-Agent"), "Quillmoss/1.0");
    EXPECT_EQ(readFile(documentPath()), remoteDocument);
    EXPECT_EQ(readFile(signaturePath()), signatureOf(remoteDocument));
}

TEST_F(SourcesListTest, CancelledLoadKeepsTheLocalPair)
{
    writeLocalPair(localDocument, signatureOf(localDocument), 2 * 86'400s);
    std::stop_source stop;
    // Cancelled while the signature answers: whether its request or the reading of the pair is
    // cut short, the download counts as failed.
    m_server.route(u"/sources.json"_s, test::LoopbackResponse(200, remoteDocument));
    m_server.route(u"/sources.json.sig"_s,
                   [&stop, signature = signatureOf(remoteDocument)](const test::LoopbackRequest &) {
                       stop.request_stop();
                       return test::LoopbackResponse(200, signature);
                   });

    SourcesList list(m_client, m_clock, m_folders, m_key.publicKeyBase64(), m_server.url(u"/sources.json"_s));
    QCoro::waitFor(list.load(false, stop.get_token()));

    EXPECT_TRUE(list.entryForBundleID(u"local.app"));
    EXPECT_FALSE(list.entryForBundleID(u"remote.app"));
    EXPECT_EQ(readFile(documentPath()), localDocument);
}

TEST(SourcesList, RequestsAreBoundedLikeEveryFeed)
{
    test::FakeClock clock;
    test::FakeHttpClient client;
    client.routePrefix(u"https://"_s, test::FakeHttpResponse(404));
    UserFolders folders;
    std::stop_source stop;
    SourcesList list(client, clock, folders);

    QCoro::waitFor(list.load(true, stop.get_token()));
    ASSERT_EQ(client.requests().size(), 1);
    const HttpRequest &sent = client.requests()[0];
    EXPECT_EQ(sent.idleTimeout, 15s);
    EXPECT_EQ(sent.totalTimeout, FeedSession::totalTimeout);
    stop.request_stop();
    EXPECT_TRUE(sent.cancel.stop_requested());
}

TEST_F(SourcesListTest, PairOlderThanADayIsRefreshedIntoAFolderMadeOnDemand)
{
    serve(remoteDocument, signatureOf(remoteDocument) + "\n");
    const SourcesList fresh = load(false);
    EXPECT_TRUE(fresh.entryForBundleID(u"remote.app"));
    EXPECT_EQ(readFile(signaturePath()), signatureOf(remoteDocument) + "\n");

    writeLocalPair(localDocument, signatureOf(localDocument), 86'400s);
    const SourcesList refreshed = load(false);
    EXPECT_TRUE(refreshed.entryForBundleID(u"remote.app"));
    EXPECT_EQ(m_server.requests().size(), 4);
    // Nothing but the pair is left in the folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(SourcesListTest, YoungLocalPairThatFailsVerificationIsReplacedByADownload)
{
    writeLocalPair(localDocument, signatureOf(remoteDocument), 60s);
    serve(remoteDocument, signatureOf(remoteDocument));

    const SourcesList list = load(false);

    EXPECT_TRUE(list.entryForBundleID(u"remote.app"));
    EXPECT_EQ(readFile(documentPath()), remoteDocument);
}

TEST_F(SourcesListTest, RejectedDownloadWritesNothingAndFallsBackToTheVerifiedPair)
{
    const test::SigningKey stranger;
    const QByteArray verifiedWithoutApps = R"({"programs":{}})";
    const QByteArray wrongType = R"({"apps":{"A":{"manual":"yes"}}})";
    const QByteArray badTauri = R"({"apps":{"A":{"tauri":{"endpoints":["https://a.example"]}}}})";
    const struct {
        const char *what;
        QByteArray document;
        QByteArray signature;
    } cases[] = {
        {"signed by another key", remoteDocument, stranger.sign(remoteDocument).toBase64()},
        {"signature of other bytes", remoteDocument, signatureOf(localDocument)},
        {"signature not base64", remoteDocument, "not base64!"},
        {"signature not UTF-8", remoteDocument, "\xff\xfe"},
        {"verified but without apps", verifiedWithoutApps, signatureOf(verifiedWithoutApps)},
        {"verified but a flag of the wrong type", wrongType, signatureOf(wrongType)},
        {"verified but a Tauri entry without its key", badTauri, signatureOf(badTauri)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeLocalPair(localDocument, signatureOf(localDocument), 2 * 86'400s);
        const QDateTime stored = QFileInfo(documentPath()).lastModified();
        serve(c.document, c.signature);

        const SourcesList list = load(false);

        EXPECT_TRUE(list.entryForBundleID(u"local.app"));
        EXPECT_EQ(list.entries().size(), 1);
        EXPECT_EQ(readFile(documentPath()), localDocument);
        EXPECT_EQ(readFile(signaturePath()), signatureOf(localDocument));
        EXPECT_EQ(QFileInfo(documentPath()).lastModified(), stored);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

TEST_F(SourcesListTest, RejectedDownloadWithoutALocalPairLeavesTheListEmptyAndCreatesNothing)
{
    serve(remoteDocument, signatureOf(localDocument));

    const SourcesList list = load(false);

    EXPECT_TRUE(list.entries().isEmpty());
    EXPECT_FALSE(list.feedURL(u"remote.app"));
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(SourcesListTest, WithoutNetworkAnOldVerifiedPairIsStillUsed)
{
    writeLocalPair(localDocument, signatureOf(localDocument), 30 * 86'400s);
    m_server.route(u"/sources.json"_s, test::LoopbackResponse(503));

    EXPECT_TRUE(load(false).entryForBundleID(u"local.app"));

    // The document arrives but its signature does not.
    m_server.route(u"/sources.json"_s, test::LoopbackResponse(200, remoteDocument));
    EXPECT_TRUE(load(false).entryForBundleID(u"local.app"));
    EXPECT_EQ(readFile(documentPath()), localDocument);
}

TEST_F(SourcesListTest, WithNeitherDownloadNorVerifiedPairEveryLookupAnswersNothing)
{
    writeLocalPair(localDocument, "", 60s);

    const SourcesList list = load(false);

    EXPECT_TRUE(list.entries().isEmpty());
    EXPECT_FALSE(list.entryForBundleID(u"local.app"));
    EXPECT_FALSE(list.gitHubURL(u"local.app"));
    EXPECT_FALSE(list.tauriConfiguration(u"local.app"));
}

TEST_F(SourcesListTest, LookupsIgnoreTheCaseOfBundleIdentifiers)
{
    const QByteArray document = R"({"apps":{"Some.Bundle.ID":{"feed":"https://some.example/feed.xml"}}})";
    serve(document, signatureOf(document));

    const SourcesList list = load(true);

    for (QStringView id : {u"some.bundle.id", u"SOME.BUNDLE.ID", u"Some.Bundle.ID"})
        EXPECT_EQ(list.feedURL(id), QUrl(u"https://some.example/feed.xml"_s)) << id.toString().toStdString();
    EXPECT_EQ(list.entries().keys(), QList<QString>{u"some.bundle.id"_s});
}

TEST_F(SourcesListTest, FeedAndRepositoryLookupsAcceptOnlyWellFormedValues)
{
    const struct {
        const char *github;
        const char *expected;
    } repositories[] = {
        {"Owner_1/Repo-2.x", "https://github.com/Owner_1/Repo-2.x"},
        {"owner", nullptr},
        {"owner/repo/extra", nullptr},
        {"owner/ repo", nullptr},
        {"https://github.com/owner/repo", nullptr},
        {"owner/repo\n", nullptr},
    };
    const struct {
        const char *feed;
        bool accepted;
    } feeds[] = {
        {"https://a.example/feed.xml", true},
        {"http://a.example/feed.xml", false},
        {"HTTPS://a.example/feed.xml", false},
        {"not a url", false},
        {"", false},
    };
    QJsonObject apps;
    for (int i = 0; i < int(std::size(repositories)); ++i)
        apps.insert(u"repo.%1"_s.arg(i), QJsonObject{{u"github"_s, QString::fromUtf8(repositories[i].github)}});
    for (int i = 0; i < int(std::size(feeds)); ++i)
        apps.insert(u"feed.%1"_s.arg(i), QJsonObject{{u"feed"_s, QString::fromUtf8(feeds[i].feed)}});
    const QByteArray document = QJsonDocument(QJsonObject{{u"apps"_s, apps}}).toJson();
    serve(document, signatureOf(document));

    const SourcesList list = load(true);

    for (int i = 0; i < int(std::size(repositories)); ++i) {
        SCOPED_TRACE(repositories[i].github);
        const std::optional<QUrl> url = list.gitHubURL(u"repo.%1"_s.arg(i));
        if (repositories[i].expected) {
            EXPECT_EQ(url, QUrl(QString::fromUtf8(repositories[i].expected)));
        } else {
            EXPECT_FALSE(url);
        }
    }
    for (int i = 0; i < int(std::size(feeds)); ++i) {
        SCOPED_TRACE(feeds[i].feed);
        EXPECT_EQ(list.feedURL(u"feed.%1"_s.arg(i)).has_value(), feeds[i].accepted);
    }
}

TEST_F(SourcesListTest, TauriSettingsAreWithheldWhenUnusableOrManual)
{
    const test::SigningKey appKey;
    const QJsonObject usable{
        {u"endpoints"_s, QJsonArray{u"https://up.example/{{target}}/{{arch}}/{{current_version}}"_s}},
        {u"publicKey"_s, appKey.minisignPublicKey()},
        {u"requireSignedVersion"_s, true}};
    QJsonObject badKey = usable;
    badKey.insert(u"publicKey"_s, u"not a key"_s);
    const QJsonObject apps{
        {u"usable"_s, QJsonObject{{u"tauri"_s, usable}}},
        {u"manual"_s, QJsonObject{{u"tauri"_s, usable}, {u"manual"_s, true}}},
        {u"not.manual"_s, QJsonObject{{u"tauri"_s, usable}, {u"manual"_s, false}}},
        {u"bad.key"_s, QJsonObject{{u"tauri"_s, badKey}}},
    };
    const QByteArray document = QJsonDocument(QJsonObject{{u"apps"_s, apps}}).toJson();
    serve(document, signatureOf(document));

    const SourcesList list = load(true);

    const std::optional<TauriFeed::Configuration> configuration = list.tauriConfiguration(u"usable");
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->publicKey, appKey.minisignPublicKey());
    EXPECT_EQ(configuration->requireSignedVersion, true);
    EXPECT_FALSE(configuration->prerelease);
    EXPECT_TRUE(list.tauriConfiguration(u"not.manual"));
    EXPECT_FALSE(list.tauriConfiguration(u"manual"));
    EXPECT_FALSE(list.tauriConfiguration(u"bad.key"));
    EXPECT_TRUE(list.entryForBundleID(u"bad.key")->tauri);
}

TEST(SourcesListEntry, EncodesOnlyTheFieldsItHas)
{
    SourcesList::Entry entry;
    entry.github = u"owner/repo"_s;
    entry.manual = false;
    entry.tauri = TauriFeed::Configuration{{u"https://a.example/u"_s}, u"key"_s, std::nullopt, true};

    const QJsonObject object = encodeRecord(entry, SourcesList::encodeEntry);

    EXPECT_EQ(object.keys(), (QStringList{u"github"_s, u"manual"_s, u"tauri"_s}));
    EXPECT_EQ(object[u"tauri"_s].toObject().keys(),
              (QStringList{u"endpoints"_s, u"publicKey"_s, u"requireSignedVersion"_s}));
    EXPECT_EQ(decodeRecord(object, SourcesList::decodeEntry).valueOr({}), entry);
}

} // namespace
