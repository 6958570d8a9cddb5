#include "DirectInstallFixture.h"

#include "support/TestFiles.h"

#include <QHostAddress>

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using HostileServerInstall = DirectInstallFixture;

const QString notFinished = u"The download didn’t finish. Try again."_s;

} // namespace

// Whatever the server does with the body or where it sends the request, the install either
// puts the signed bytes in place or ends with a clear failure and the installed app as it was.
TEST_F(HostileServerInstall, ALyingEndlessOrRedirectedDownloadInstallsNothing)
{
    const QByteArray bytes = download(newBundle(u"2.0"_s), u"zip"_s);
    // The same signed download, served where the feed never pointed.
    LoopbackHttpsServer elsewhere(LoopbackHttpsServer::Scheme::Https, QHostAddress::LocalHostIPv6);
    elsewhere.route(u"/Example.zip"_s, LoopbackResponse(200, bytes));
    const QString onDisk = testRoot() + u"/served/Example.zip"_s;
    ASSERT_TRUE(writeFile(onDisk, bytes));
    const QByteArray block = randomBytes(1 << 20);
    const auto withLength = [&](qint64 length) {
        LoopbackResponse response(200, bytes);
        response.headers.add("Content-Length", QByteArray::number(length));
        return response;
    };

    const QString badSignature =
        SparkleInstall::Failure(SparkleInstall::Failure::Case::badSignature).errorDescription(QLocale::English);
    const struct Case {
        const char *name;
        LoopbackResponse response;
        QString expected;
        // The volume's room beyond the margin it keeps free, when the case needs it small.
        std::optional<qint64> room = std::nullopt;
        // Short only where the silence is the point: a loaded machine can leave any stream
        // a moment without bytes, and the endless one must end at the volume's room.
        SparkleInstall::DownloadTimeouts limits{5s, 30s};
    } cases[] = {
        {"announces fewer bytes than it sends", withLength(bytes.size() / 2), badSignature},
        {"announces more bytes than it sends, then closes", withLength(bytes.size() * 2),
         u"http error Connection closed"_s},
        {"announces more bytes than it sends, then falls silent",
         [&] {
             LoopbackResponse silent = withLength(bytes.size() * 2);
             silent.stallAfter = bytes.size();
             return silent;
         }(),
         u"http error The server sent nothing for too long."_s,
         std::nullopt,
         {400ms, 30s}},
        {"announces two lengths that disagree",
         [&] {
             LoopbackResponse twice = withLength(bytes.size() / 2);
             twice.headers.add("Content-Length", QByteArray::number(bytes.size()));
             return twice;
         }(),
         badSignature},
        {"sends without end",
         [&] {
             LoopbackResponse endless;
             endless.stream = [block](qint64 offset, qsizetype size) { return block.mid(offset % block.size(), size); };
             return endless;
         }(),
         notFinished, 8'000'000},
        {"redirects to the IPv6 loopback", LoopbackResponse::redirect(elsewhere.url(u"/Example.zip"_s)),
         u"http error Refused a redirect"_s},
        {"redirects to a local file", LoopbackResponse::redirect(QUrl::fromLocalFile(onDisk)),
         u"http error Refused a redirect"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 room = c.room.value_or(100'000'000'000);
        timeouts = c.limits;
        volumes.setFacts(VolumeInfo::Facts{u"ext4"_s, false, unpackKeepFreeBytes + room, 200'000'000'000});
        server.route(u"/Example.zip"_s, c.response);

        const QString answer = describe(install(signedUpdate(server.url(u"/Example.zip"_s), bytes)));
        EXPECT_TRUE(answer.startsWith(c.expected)) << answer.toStdString();
        EXPECT_EQ(installedVersion(), u"1.0"_s);
        EXPECT_TRUE(installedSealValid());
        EXPECT_EQ(workFolders(), QStringList());
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    EXPECT_EQ(keptVersions(), 0);
    EXPECT_TRUE(stages.isEmpty());

    // Served as announced, the same bytes install.
    volumes.setFacts(VolumeInfo::Facts{u"ext4"_s, false, 100'000'000'000, 200'000'000'000});
    server.route(u"/Example.zip"_s, LoopbackResponse(200, bytes));
    EXPECT_EQ(describe(install(signedUpdate(server.url(u"/Example.zip"_s), bytes))), u"installed"_s);
}
