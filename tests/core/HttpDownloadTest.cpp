#include "core/NetworkHttpClient.h"
#include "support/LoopbackHttpsServer.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include "support/Await.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using quillmoss::CancelSource;
using quillmoss::DownloadStart;
using quillmoss::HttpDownloadError;
using quillmoss::HttpDownloadResult;
using quillmoss::HttpError;
using quillmoss::HttpProgress;
using quillmoss::HttpRequest;
using quillmoss::NetworkHttpClient;
using quillmoss::Result;
using quillmoss::test::LoopbackHttpsServer;
using quillmoss::test::LoopbackRequest;
using quillmoss::test::LoopbackResponse;
using quillmoss::test::settle;
using namespace std::chrono_literals;

namespace {

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

using quillmoss::test::readFile;
using quillmoss::test::writeFile;

class HttpDownload : public testing::Test
{
protected:
    HttpRequest get(const QString &path) const
    {
        HttpRequest request;
        request.url = server.url(path);
        request.idleTimeout = 5s;
        request.totalTimeout = 10s;
        return request;
    }
    Result<HttpDownloadResult, HttpDownloadError> download(HttpRequest request, DownloadStart start,
                                                           HttpProgress progress = {})
    {
        return settle(client.download(std::move(request), path, std::move(progress), start));
    }

    const QByteArray body = randomBytes(200 * 1024);
    const QString path = quillmoss::test::testRoot() + QStringLiteral("/app.zip");
    LoopbackHttpsServer server;
    NetworkHttpClient client{{LoopbackHttpsServer::authority()}};
};

} // namespace

TEST_F(HttpDownload, ResumesInterruptedDownloadWithRange)
{
    LoopbackResponse cut(200, body);
    cut.dropAfter = 80000;
    server.route(QStringLiteral("/app.zip"), cut);
    const auto interrupted = download(get(QStringLiteral("/app.zip")), DownloadStart::Fresh);
    ASSERT_FALSE(interrupted);
    EXPECT_EQ(interrupted.error().error.kind, HttpError::Kind::Transport);
    // What had arrived of the answer comes with the failure, to tell whether to continue it.
    EXPECT_EQ(interrupted.error().status, 200);
    EXPECT_EQ(interrupted.error().finalUrl, server.url(QStringLiteral("/app.zip")));
    EXPECT_EQ(interrupted.error().headers.value("Content-Length"), QByteArray::number(body.size()));
    const qint64 kept = interrupted.error().bytesOnDisk;
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, 80000);
    EXPECT_TRUE(readFile(path) == body.left(kept));

    LoopbackResponse ranged(200, body);
    ranged.honourRange = true;
    server.route(QStringLiteral("/app.zip"), ranged);
    // Downloads usually pass through a redirect; the range must survive it, and the
    // redirect's own body must not land in the file.
    LoopbackResponse latest = LoopbackResponse::redirect(server.url(QStringLiteral("/app.zip")));
    latest.body = "moved";
    server.route(QStringLiteral("/latest"), latest);
    std::vector<std::pair<qint64, qint64>> progress;
    const auto resumed = download(get(QStringLiteral("/latest")), DownloadStart::Resume,
                                  [&](qint64 received, qint64 total) { progress.emplace_back(received, total); });
    ASSERT_TRUE(resumed) << resumed.error().error.message.toStdString();
    EXPECT_EQ(resumed->status, 206);
    EXPECT_TRUE(resumed->resumed);
    EXPECT_EQ(resumed->bytesOnDisk, body.size());
    EXPECT_EQ(resumed->finalUrl, server.url(QStringLiteral("/app.zip")));
    EXPECT_TRUE(readFile(path) == body);
    EXPECT_EQ(server.requests().constLast().headers.value("Range"), "bytes=" + QByteArray::number(kept) + '-');

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().first, kept);
    EXPECT_EQ(progress.back(), std::make_pair(qint64(body.size()), qint64(body.size())));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(HttpDownload, StartsOverCleanlyWhenTheRangeCannotContinue)
{
    const qsizetype partial = 1000;
    const QByteArray size = QByteArray::number(body.size());
    struct Case {
        const char *name;
        bool resume;
        LoopbackResponse answerToRange; // the answer to a request that carries Range
        int expectedRequests;
    };
    LoopbackResponse refused(416);
    refused.headers.set("Content-Range", "bytes */" + size);
    LoopbackResponse elsewhere(206, body);
    elsewhere.headers.set("Content-Range", "bytes 0-" + QByteArray::number(body.size() - 1) + '/' + size);
    const std::vector<Case> cases = {
        {"fresh download over an old file", false, LoopbackResponse(), 1},
        {"server ignores the range", true, LoopbackResponse(200, body), 1},
        {"range refused", true, refused, 2},
        {"range starting elsewhere", true, elsewhere, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpsServer fresh;
        fresh.route(QStringLiteral("/app.zip"), [&](const LoopbackRequest &request) {
            return request.headers.contains("Range") ? c.answerToRange : LoopbackResponse(200, body);
        });
        // Stale bytes that match nothing in the body, longer than it when not resuming.
        writeFile(path, QByteArray(c.resume ? partial : body.size() + 500, 'x'));
        HttpRequest request = get(QString());
        request.url = fresh.url(QStringLiteral("/app.zip"));
        const auto result = download(request, c.resume ? DownloadStart::Resume : DownloadStart::Fresh);
        ASSERT_TRUE(result) << result.error().error.message.toStdString();
        EXPECT_EQ(result->status, 200);
        EXPECT_FALSE(result->resumed);
        EXPECT_EQ(result->bytesOnDisk, body.size());
        EXPECT_TRUE(readFile(path) == body);
        const auto seen = fresh.requests();
        ASSERT_EQ(seen.size(), c.expectedRequests);
        EXPECT_EQ(seen.first().headers.contains("Range"), c.resume);
        EXPECT_FALSE(seen.last().headers.contains("Range") && c.expectedRequests > 1);
    }
}

TEST_F(HttpDownload, ErrorStatusLeavesThePartialFileAlone)
{
    server.route(QStringLiteral("/app.zip"), LoopbackResponse(404, "not here"));
    for (const DownloadStart start : {DownloadStart::Fresh, DownloadStart::Resume}) {
        SCOPED_TRACE(start == DownloadStart::Resume ? "resume" : "fresh");
        writeFile(path, "partial");
        const auto result = download(get(QStringLiteral("/app.zip")), start);
        ASSERT_TRUE(result) << result.error().error.message.toStdString();
        EXPECT_EQ(result->status, 404);
        EXPECT_EQ(result->bytesOnDisk, 7);
        EXPECT_EQ(readFile(path), "partial");
    }
}

TEST_F(HttpDownload, EndsEarlyButKeepsWhatArrived)
{
    // About 13 pieces, 100 ms apart: each way of ending lands somewhere in the middle, even
    // on a loaded machine.
    LoopbackResponse slow(200, body);
    slow.chunkSize = 16 * 1024;
    slow.chunkDelay = 100ms;
    slow.sendLength = false;
    LoopbackResponse stalled = slow;
    stalled.stallAfter = 48 * 1024;
    struct Case {
        const char *name;
        LoopbackResponse response;
        qint64 cap;
        std::chrono::milliseconds idle;
        bool cancelOnceBytesArrive;
        HttpError::Kind expected;
    };
    const std::vector<Case> cases = {
        {"cancelled", slow, HttpRequest::defaultMaxBodyBytes, 5s, true, HttpError::Kind::Cancelled},
        {"over the cap", slow, 50 * 1024, 5s, false, HttpError::Kind::BodyTooLarge},
        {"stalled", stalled, HttpRequest::defaultMaxBodyBytes, 300ms, false, HttpError::Kind::TimedOut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        server.route(QStringLiteral("/app.zip"), c.response);
        HttpRequest request = get(QStringLiteral("/app.zip"));
        request.maxBodyBytes = c.cap;
        request.idleTimeout = c.idle;
        CancelSource source;
        request.cancel = source.get_token();
        QTimer cancelOnceBytesArrive;
        QObject::connect(&cancelOnceBytesArrive, &QTimer::timeout, [&] {
            if (QFileInfo(path).size() > 0)
                source.request_stop();
        });
        if (c.cancelOnceBytesArrive)
            cancelOnceBytesArrive.start(20ms);

        const auto result = download(request, DownloadStart::Fresh);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().error.kind, c.expected);
        const qint64 kept = result.error().bytesOnDisk;
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, body.size());
        EXPECT_LE(kept, c.cap);
        EXPECT_TRUE(readFile(path) == body.left(kept));
    }
}

TEST_F(HttpDownload, UnwritableDestinationIsAFileError)
{
    server.route(QStringLiteral("/app.zip"), LoopbackResponse(200, body));
    const QString missingFolder = quillmoss::test::testRoot() + QStringLiteral("/no/such/folder/app.zip");
    const auto result = settle(client.download(get(QStringLiteral("/app.zip")), missingFolder));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().error.kind, HttpError::Kind::File);
    EXPECT_EQ(result.error().bytesOnDisk, 0);
}
