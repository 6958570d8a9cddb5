#include "DownloadFixture.h"

#include "support/Await.h"
#include "support/Eventually.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

using Download = DownloadFixture;
using Case = SparkleInstall::Failure::Case;

const QString notFinished = QStringLiteral("The download didn’t finish. Try again.");

QString failureLine(Case kind, const QString &text)
{
    return QStringLiteral("failure %1 %2").arg(static_cast<int>(kind)).arg(text);
}

QString httpLine(HttpError::Kind kind, UrlError::Code code, const char *timeout = nullptr)
{
    QString line = QStringLiteral("http %1 %2").arg(static_cast<int>(kind)).arg(static_cast<int>(code));
    if (timeout)
        line += u' ' + QString::fromLatin1(timeout);
    return line;
}

// A body cut off after `bytes`, announcing its whole length and `headers`.
LoopbackResponse cutAfter(const QByteArray &body, qsizetype bytes, HttpHeaders headers = {})
{
    LoopbackResponse response(200, body);
    response.headers = std::move(headers);
    response.dropAfter = bytes;
    return response;
}

LoopbackResponse ranged(const QByteArray &body, HttpHeaders headers = {})
{
    LoopbackResponse response(200, body);
    response.headers = std::move(headers);
    response.honourRange = true;
    return response;
}

// An address where nothing listens.
QUrl refusingUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("https://127.0.0.1:%1/update.zip").arg(port));
}

} // namespace

TEST_F(Download, AnswersByStatusAndEmptiness)
{
    const struct {
        const char *name;
        int status;
        QByteArray body;
        std::optional<qint64> expected;
        QString answer;
    } cases[] = {
        {"a 404 fails at once", 404, "missing", std::nullopt,
         failureLine(Case::httpStatus, QStringLiteral("The download failed (server error 404). Try again later."))},
        {"a 500 too", 500, "broken", std::nullopt,
         failureLine(Case::httpStatus, QStringLiteral("The download failed (server error 500). Try again later."))},
        {"299 is a success", 299, "zip bytes", std::nullopt, QStringLiteral("ok")},
        // The expected size is only told in the log, never held against the file.
        {"another size than expected is a success", 200, "zip bytes", 5, QStringLiteral("ok")},
        {"an empty 200 is no download", 200, "", std::nullopt, failureLine(Case::download, notFinished)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(destination);
        log.clear();
        const qsizetype before = server.requests().size();
        server.route(QStringLiteral("/update.zip"), LoopbackResponse(c.status, c.body));
        EXPECT_EQ(describe(download(server.url(QStringLiteral("/update.zip")), {}, {}, c.expected)), c.answer);
        ASSERT_EQ(server.requests().size(), before + 1) << "one attempt";
        EXPECT_EQ(server.requests().constLast().headers.value("User-Agent"), "Quillmoss/1.0");
        EXPECT_TRUE(clock.sleepsAsked().empty());
        if (c.answer == u"ok") {
            EXPECT_EQ(readFile(destination), c.body);
            EXPECT_EQ(logLines(QStringLiteral("Final download file size=")),
                      QStringList{QStringLiteral("Final download file size=%1 expected=%2 path=%3")
                                      .arg(c.body.size())
                                      .arg(c.expected.value_or(-1))
                                      .arg(destination)});
        } else if (c.status != 200) {
            EXPECT_FALSE(QFileInfo::exists(destination)) << "an error page never lands in the file";
        }
    }
}

TEST_F(Download, ContinuesAnInterruptedBodyOnceWithRangeAndIfRange)
{
    const QByteArray body = randomBytes(300'000);
    const HttpHeaders tag{{"ETag", "\"v1\""}};
    server.route(QStringLiteral("/update.zip"), [&](const LoopbackRequest &request) {
        return request.headers.contains("Range") ? ranged(body, tag) : cutAfter(body, 100'000, tag);
    });
    std::vector<std::pair<qint64, qint64>> reports;
    const auto answer = download(server.url(QStringLiteral("/update.zip?token=secret")),
                                 [&](qint64 written, qint64 expected) { reports.emplace_back(written, expected); });

    ASSERT_EQ(describe(answer), "ok");
    EXPECT_EQ(readFile(destination), body);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    ASSERT_EQ(sizesAtPauses().size(), 1u);
    const qint64 kept = sizesAtPauses().front();
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, 100'000);
    EXPECT_FALSE(requests[0].headers.contains("Range"));
    EXPECT_EQ(requests[1].headers.value("Range"), "bytes=" + QByteArray::number(kept) + '-');
    EXPECT_EQ(requests[1].headers.value("If-Range"), "\"v1\"");
    EXPECT_EQ(requests[1].query, "token=secret") << "the continuation asks the same address";
    EXPECT_EQ(clock.sleepsAsked(), std::vector<std::chrono::milliseconds>{1s});

    EXPECT_EQ(logLines(QStringLiteral("Download attempt 1 for")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("resumeData=yes")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("Download attempt 2 for")),
              QStringList{QStringLiteral("Download attempt 2 for %1, resume=yes")
                              .arg(server.url(QStringLiteral("/update.zip")).toString())});
    EXPECT_EQ(logLines(QStringLiteral("Resumed download at")),
              QStringList{QStringLiteral("Resumed download at %1 of 300000 bytes").arg(kept)});
    EXPECT_EQ(logLines(QStringLiteral("Final download file size=300000 expected=-1")).size(), 1);
    for (const LogLine &line : log.lines())
        EXPECT_FALSE(line.text.contains(u"secret")) << line.text.toStdString();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(qint64(300'000), qint64(300'000)));
}

TEST_F(Download, AContinuationThatFailsToStartsTheLastAttemptFromZero)
{
    const QByteArray body = randomBytes(300'000);
    const HttpHeaders tag{{"ETag", "\"v1\""}};
    int fresh = 0;
    server.route(QStringLiteral("/update.zip"), [&](const LoopbackRequest &request) {
        if (request.headers.contains("Range")) {
            LoopbackResponse rest = ranged(body, tag);
            rest.dropAfter = 50'000;
            return rest;
        }
        return ++fresh == 1 ? cutAfter(body, 100'000, tag) : LoopbackResponse(200, body);
    });
    const auto answer = download(server.url(QStringLiteral("/update.zip")));

    ASSERT_EQ(describe(answer), "ok");
    EXPECT_EQ(readFile(destination), body);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[1].headers.contains("Range"));
    EXPECT_FALSE(requests[2].headers.contains("Range"));
    EXPECT_FALSE(requests[2].headers.contains("If-Range"));
    const QStringList failed = logLines(QStringLiteral("failed for"));
    ASSERT_EQ(failed.size(), 2);
    EXPECT_TRUE(failed[0].endsWith(u"resumeData=yes")) << failed[0].toStdString();
    EXPECT_TRUE(failed[1].startsWith(u"Download attempt 2 failed")) << failed[1].toStdString();
    EXPECT_TRUE(failed[1].endsWith(u"resumeData=no")) << failed[1].toStdString();
    EXPECT_TRUE(failed[1].contains(u"code=-1005")) << "a lost connection";
    EXPECT_EQ(logLines(QStringLiteral("Download attempt 3 for")).value(0).right(9), "resume=no");
    // A lost connection after the second attempt waits for the network instead of pausing.
    EXPECT_EQ(clock.sleepsAsked(), (std::vector<std::chrono::milliseconds>{1s, 60s}));
    EXPECT_EQ(network.monitorsMade(), 1);
    EXPECT_EQ(logLines(QStringLiteral("Offline; waiting for the network before the last download try")).size(), 1);
}

TEST_F(Download, ContinuesOnlyTheSameFile)
{
    const QByteArray before = randomBytes(300'000, 1);
    const QByteArray after = randomBytes(280'000, 2);
    const struct {
        const char *name;
        HttpHeaders first;
        // What the server holds when the second attempt asks.
        HttpHeaders second;
        QByteArray secondBody;
        QByteArray ifRange;
    } cases[] = {
        {"a changed tag sends the new file whole", {{"ETag", "\"v1\""}}, {{"ETag", "\"v2\""}}, after, "\"v1\""},
        {"a changed date too",
         {{"Last-Modified", "Mon, 02 Mar 2026 10:00:00 GMT"}},
         {{"Last-Modified", "Tue, 03 Mar 2026 10:00:00 GMT"}},
         after,
         "Mon, 02 Mar 2026 10:00:00 GMT"},
        {"a weak tag is passed over for the date",
         {{"ETag", "W/\"v1\""}, {"Last-Modified", "Mon, 02 Mar 2026 10:00:00 GMT"}},
         {{"ETag", "W/\"v1\""}, {"Last-Modified", "Mon, 02 Mar 2026 10:00:00 GMT"}},
         before,
         "Mon, 02 Mar 2026 10:00:00 GMT"},
        {"without a validator nothing is continued", {}, {}, before, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpsServer fresh;
        int asked = 0;
        fresh.route(QStringLiteral("/update.zip"), [&](const LoopbackRequest &) {
            return ++asked == 1 ? cutAfter(before, 100'000, c.first) : ranged(c.secondBody, c.second);
        });
        const auto answer = download(fresh.url(QStringLiteral("/update.zip")));
        ASSERT_EQ(describe(answer), "ok");
        EXPECT_EQ(readFile(destination), c.secondBody) << "never a splice of two files";
        const auto requests = fresh.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[1].headers.value("If-Range"), c.ifRange);
        EXPECT_EQ(requests[1].headers.contains("Range"), !c.ifRange.isEmpty());
    }
}

TEST_F(Download, PausesOneSecondThenWaitsForTheNetworkOrThreeSeconds)
{
    const struct {
        const char *name;
        bool trustServer;
        bool networkAnswers;
        QString answer;
        std::vector<std::chrono::milliseconds> pauses;
        int monitors;
    } cases[] = {
        {"refused connections, the network up",
         true,
         true,
         httpLine(HttpError::Kind::Transport, UrlError::Code::cannotConnectToHost),
         {1s, 60s},
         1},
        // The wait's answer is not used: the last attempt runs anyway.
        {"refused connections, no network",
         true,
         false,
         httpLine(HttpError::Kind::Transport, UrlError::Code::cannotConnectToHost),
         {1s, 60s},
         1},
        {"an untrusted server", false, true, httpLine(HttpError::Kind::Transport, UrlError::Code::other), {1s, 3s}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock fresh;
        FakeNetworkPath path;
        if (c.networkAnswers)
            path.current = NetworkPath::Report{true, false, false};
        NetworkHttpClient untrusting;
        LoopbackHttpsServer untrusted;
        untrusted.route(QStringLiteral("/update.zip"), LoopbackResponse(200, "zip"));
        const QUrl url = c.trustServer ? refusingUrl() : untrusted.url(QStringLiteral("/update.zip"));
        const SparkleInstall::DownloadServices services{c.trustServer ? *client : untrusting, fresh, path, volumes,
                                                        timeouts};
        QTimer pauses;
        QObject::connect(&pauses, &QTimer::timeout, [&] {
            if (fresh.sleepers() > 0)
                fresh.advance(1h);
        });
        pauses.start(1ms);
        log.clear();
        const auto answer = settleWithin(SparkleInstall::download(services, url, destination, 123, {}), 30s);
        ASSERT_TRUE(answer);
        EXPECT_EQ(describe(*answer), c.answer);
        EXPECT_EQ(fresh.sleepsAsked(), c.pauses);
        EXPECT_EQ(path.monitorsMade(), c.monitors);
        EXPECT_EQ(logLines(QStringLiteral("Download attempt 3 for")).size(), 1);
        EXPECT_EQ(logLines(QStringLiteral("failed for")).size(), 3);
        EXPECT_EQ(logLines(QStringLiteral("Final download file size=0 expected=123")).size(), 1);
        EXPECT_TRUE(untrusted.requests().isEmpty());
    }
}

TEST_F(Download, CancellingMidAttemptKeepsThePartialFile)
{
    const QByteArray body = randomBytes(500'000);
    LoopbackResponse stalled(200, body);
    stalled.headers.set("ETag", "\"v1\"");
    stalled.stallAfter = 200'000;
    server.route(QStringLiteral("/update.zip"), stalled);
    CancelSource cancel;
    auto running = SparkleInstall::download(services(), server.url(QStringLiteral("/update.zip")), destination,
                                            std::nullopt, {}, cancel.get_token());
    ASSERT_TRUE(eventually([&] { return QFileInfo(destination).size() >= 100'000; }));
    cancel.request_stop();
    const auto answer = settleWithin(std::move(running), 10s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(describe(*answer), "cancelled");
    // Whatever had arrived stays, to be continued another time.
    const QByteArray kept = readFile(destination);
    EXPECT_GE(kept.size(), 100'000);
    EXPECT_LE(kept.size(), 200'000);
    EXPECT_TRUE(kept == body.left(kept.size()));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(clock.sleepsAsked().empty());
}

TEST_F(Download, ABodyStopsWhereTheDiskWouldKeepLessThanTheMargin)
{
    // The volume keeps its margin and 8 MB more.
    constexpr qint64 room = 8'000'000;
    volumes.setFacts(VolumeInfo::Facts{QStringLiteral("ext4"), false, 1'000'000'000 + room, 200'000'000'000});
    const QByteArray block = randomBytes(1024 * 1024);
    const auto endless = [block](qint64 offset, qsizetype size) { return block.mid(offset % block.size(), size); };
    const struct {
        const char *name;
        qint64 announced;
        // Held in the file when it stopped: at least and at most.
        qint64 least;
        qint64 most;
    } cases[] = {
        {"a chunked body without end", -1, 1, room},
        // Refused before a byte is written; the older file's bytes stay counted until it goes.
        {"a body announcing more than there is room for", 10'000'000'000, 17, 17},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        LoopbackHttpsServer fresh;
        LoopbackResponse response;
        response.headers.set("ETag", "\"v1\"");
        response.stream = endless;
        response.streamBytes = c.announced;
        fresh.route(QStringLiteral("/update.zip"), response);
        writeFile(destination, "an older download");

        const auto answer = download(fresh.url(QStringLiteral("/update.zip")));
        EXPECT_EQ(describe(answer), failureLine(Case::download, notFinished));
        EXPECT_EQ(fresh.requests().size(), 1) << "no retry";
        EXPECT_TRUE(QDir(QFileInfo(destination).path()).isEmpty()) << "the space is given back";
        const QStringList stopped = logLines(QStringLiteral("stopped at"));
        ASSERT_EQ(stopped.size(), 1);
        const qint64 held = stopped[0].section(u' ', 5, 5).toLongLong();
        EXPECT_GE(held, c.least) << stopped[0].toStdString();
        EXPECT_LE(held, c.most) << stopped[0].toStdString();
        EXPECT_TRUE(clock.sleepsAsked().empty());
    }
    EXPECT_GE(volumes.asked().size(), 2);
}

TEST_F(Download, HostileServersEndAtTheTimeOuts)
{
    timeouts = {600ms, 1200ms};
    const struct {
        const char *name;
        LoopbackResponse response;
        const char *timeout;
    } cases[] = {
        {"silent after the headers",
         [] {
             LoopbackResponse silent(200, QByteArray(1000, 'x'));
             silent.stallAfter = 0;
             return silent;
         }(),
         "idle"},
        // Each byte comes well within the idle limit, yet far too few of them.
        {"a byte at a time",
         [] {
             LoopbackResponse trickle(200, QByteArray(1000, 'x'));
             trickle.chunkSize = 1;
             trickle.chunkDelay = 200ms;
             return trickle;
         }(),
         "idle"},
        {"steady but slower than the whole limit allows",
         [] {
             LoopbackResponse steady(200, QByteArray(100'000, 'x'));
             steady.chunkSize = 1000;
             steady.chunkDelay = 100ms;
             return steady;
         }(),
         "total"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpsServer fresh;
        fresh.route(QStringLiteral("/update.zip"), c.response);
        log.clear();
        const std::vector<std::chrono::milliseconds> pausesBefore = clock.sleepsAsked();
        const int monitorsBefore = network.monitorsMade();
        const auto answer = download(fresh.url(QStringLiteral("/update.zip")));
        EXPECT_EQ(describe(answer), httpLine(HttpError::Kind::TimedOut, UrlError::Code::timedOut, c.timeout));
        EXPECT_EQ(fresh.requests().size(), 3);
        EXPECT_EQ(logLines(QStringLiteral("code=-1001")).size(), 3);
        // A time-out looks like a lost network: a second's pause, then the wait for the network.
        const std::vector<std::chrono::milliseconds> pauses(clock.sleepsAsked().begin() + pausesBefore.size(),
                                                            clock.sleepsAsked().end());
        EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{1s, 60s}));
        EXPECT_EQ(network.monitorsMade(), monitorsBefore + 1);
    }
}

TEST_F(Download, AStalledTrickleEndsWithinOneIdleStretchOfEachAttempt)
{
    // The whole limit is far off, so only the stall can end the attempts.
    timeouts = {500ms, 60s};
    LoopbackResponse trickle(200, QByteArray(100'000, 'x'));
    trickle.headers.set("ETag", "\"v1\"");
    trickle.chunkSize = 100;
    trickle.chunkDelay = 100ms;
    server.route(QStringLiteral("/update.zip"), trickle);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto answer = download(server.url(QStringLiteral("/update.zip")));
    EXPECT_EQ(describe(answer), httpLine(HttpError::Kind::TimedOut, UrlError::Code::timedOut, "idle"));
    EXPECT_LT(elapsed.elapsed(), 10'000);
    ASSERT_EQ(server.requests().size(), 3);
    // What the trickle brought is kept, and the second attempt continues it.
    EXPECT_TRUE(server.requests()[1].headers.contains("Range"));
    EXPECT_FALSE(server.requests()[2].headers.contains("Range"));
    EXPECT_GT(QFileInfo(destination).size(), 0);
}
