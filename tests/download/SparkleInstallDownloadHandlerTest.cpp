/*
 * Tests how progress reports of a download are thinned out, how a continued body is logged, and
 * what is kept to resume a download that failed. A fake clock moves just when a test advances it,
 * so the spacing of reports can be checked to the millisecond. For resuming, the status, the
 * headers and the bytes on disk of the failure together decide whether there is anything to
 * continue with.
 */
#include "download/SparkleInstallDownloadHandler.h"
#include "download/SparkleInstallResumeData.h"

#include "download/DownloadLog.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmoss;
using namespace quillmoss::SparkleInstall;
using namespace std::chrono_literals;

TEST(DownloadHandler, ReportsAtMostEveryFiftyMillisecondsAndAlwaysTheLastBytes)
{
    // The time is counted from the step before. In the first case 10 and 39 ms make 49, too early
    // to report; 1 ms more makes 50 and the report is due. The final bytes are reported without
    // any wait.
    struct Step {
        std::chrono::milliseconds after;
        qint64 written;
        qint64 expected;
        bool reported;
    };
    const struct {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"known length",
         {{0ms, 0, 1000, false},
          {10ms, 100, 1000, false},
          {39ms, 200, 1000, false},
          {1ms, 300, 1000, true},
          {49ms, 400, 1000, false},
          {1ms, 500, 1000, true},
          {0ms, 1000, 1000, true}}},
        {"a body that ends at once is still reported at its end", {{0ms, 0, 10, false}, {0ms, 10, 10, true}}},
        {"unknown length: the last bytes wait their turn too",
         {{0ms, 0, -1, false}, {60ms, 100, -1, true}, {10ms, 200, -1, false}}},
        {"a continuation reports from where it began",
         {{0ms, 400, 1000, false}, {50ms, 450, 1000, true}, {5ms, 1000, 1000, true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeClock clock;
        // Moves the clock away from its start. A handler that counted from there would find the 50
        // ms long past and report the very first call.
        clock.advance(5s);
        std::vector<std::pair<qint64, qint64>> reports;
        DownloadHandler handler(clock,
                                [&](qint64 written, qint64 expected) { reports.emplace_back(written, expected); });
        std::vector<std::pair<qint64, qint64>> wanted;
        for (const Step &step : c.steps) {
            clock.advance(step.after);
            handler.didWriteData(step.written, step.expected);
            if (step.reported)
                wanted.emplace_back(step.written, step.expected);
        }
        // Comparing whole lists also catches reports that should not have been made.
        EXPECT_EQ(reports, wanted);
    }
}

TEST(DownloadHandler, LogsWhereAContinuedBodyBegins)
{
    test::LogCapture log;
    test::FakeClock clock;
    DownloadHandler fresh(clock, {});
    // A first call with no bytes written marks a fresh download, and the later call at 100 must
    // not be taken for a resumed one.
    fresh.didWriteData(0, 500);
    fresh.didWriteData(100, 500);
    // Must be checked before the second handler runs, since both log to the same capture.
    EXPECT_FALSE(log.contains(lcDownload(), QtInfoMsg, u"Resumed download"));
    DownloadHandler continued(clock, {});
    continued.didWriteData(400, 1000);
    EXPECT_TRUE(log.contains(lcDownload(), QtInfoMsg, u"Resumed download at 400 of 1000 bytes"));
}

TEST(ResumeData, KeepsAStrongValidatorOfATwoHundredAnswerWithBytesOnDisk)
{
    const QUrl finalUrl(QStringLiteral("https://cdn.example.com/app.zip?sig=1"));
    const QByteArray date = "Mon, 02 Mar 2026 10:00:00 GMT";
    // A strong tag wins over the date, and the date stands in for a weak or unquoted one. A tag
    // with a carriage return inside is refused because it could not be sent back as a header
    // value.
    const struct {
        const char *name;
        int status;
        qint64 bytes;
        HttpHeaders headers;
        std::optional<QByteArray> validator;
    } cases[] = {
        {"a strong tag", 200, 10, {{"ETag", "\"abc\""}, {"Last-Modified", date}}, QByteArray("\"abc\"")},
        {"a continued body", 206, 10, {{"ETag", "\"abc\""}}, QByteArray("\"abc\"")},
        {"a weak tag gives way to the date", 200, 10, {{"ETag", "W/\"abc\""}, {"Last-Modified", date}}, date},
        {"an unquoted tag too", 200, 10, {{"ETag", "abc"}, {"Last-Modified", date}}, date},
        {"a weak tag alone", 200, 10, {{"ETag", "W/\"abc\""}}, std::nullopt},
        {"no validator", 200, 10, {{"Content-Length", "20"}}, std::nullopt},
        {"a validator that is no header value", 200, 10, {{"ETag", "\"a\rb\""}}, std::nullopt},
        {"nothing on disk", 200, 0, {{"ETag", "\"abc\""}}, std::nullopt},
        {"an error page", 404, 10, {{"ETag", "\"abc\""}}, std::nullopt},
        {"no answer at all", 0, 10, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpDownloadError failure{HttpError::transport(QStringLiteral("lost")), c.bytes, c.status, finalUrl,
                                        c.headers};
        const auto resume = ResumeData::from(failure);
        // Stops here when just one side has a value, so the expected validator can be dereferenced
        // below.
        ASSERT_EQ(resume.has_value(), c.validator.has_value());
        if (resume) {
            EXPECT_EQ(*resume, (ResumeData{finalUrl, *c.validator, c.bytes}));
        }
    }
}
