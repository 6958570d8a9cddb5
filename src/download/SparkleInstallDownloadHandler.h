#pragma once

#include "core/HttpDownload.h"

#include <chrono>

namespace quillmoss {
class Clock;
}

namespace quillmoss::SparkleInstall {

// What one download attempt tells its caller while the body arrives. Progress goes out at
// most once per 50 ms of monotonic time, counted from the attempt's start, except the report
// that completes a body of known length, so a fast transfer does not flood the caller. The
// client's first report only says where the body begins: it is not passed on, and a start
// past 0 is logged as a resumed download. Lives on the attempt's thread, as the client's
// reports do.
class DownloadHandler
{
public:
    DownloadHandler(const Clock &clock, HttpProgress onProgress);

    // The client's report: bytes in the file so far and the whole size, -1 when unknown.
    void didWriteData(qint64 totalBytesWritten, qint64 totalBytesExpected);

private:
    const Clock &m_clock;
    HttpProgress m_onProgress;
    std::chrono::nanoseconds m_lastProgressReportTime;
    bool m_begun = false;
};

} // namespace quillmoss::SparkleInstall
