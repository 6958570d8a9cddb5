#pragma once

#include "core/CancelToken.h"
#include "core/CancellationError.h"
#include "core/FileError.h"
#include "core/HttpDownload.h"
#include "core/HttpError.h"
#include "core/Result.h"
#include "download/SparkleInstallFailure.h"
#include "download/SparkleInstallResumeData.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <variant>

namespace quillmoss {
class Clock;
class HttpClient;
class NetworkPath;
class VolumeInfo;
} // namespace quillmoss

namespace quillmoss::SparkleInstall {

// How long one attempt may take: with no byte arriving, and in all. Fewer than `stallBytes`
// arriving in any stretch of `idle` count as none, so a trickle is stalled too.
struct DownloadTimeouts {
    std::chrono::milliseconds idle{std::chrono::seconds(60)};
    std::chrono::milliseconds attempt{std::chrono::seconds(7200)};
    qint64 stallBytes = 1024;
};

// What a download runs on. The caller keeps them alive until the download has answered.
struct DownloadServices {
    HttpClient &http;
    Clock &clock;
    NetworkPath &network;
    // Asked once per attempt how much room the destination's volume has left.
    const VolumeInfo &volumes;
    DownloadTimeouts timeouts = {};
};

// A transfer that failed on the way, which another attempt may mend.
struct DownloadAttemptError {
    HttpError underlying;
    std::optional<ResumeData> resumeData;
};

// httpStatus for an answer outside 200 to 299; download for an empty file, or for a body that
// would have left the destination's volume with less than the keep-free margin; a FileError
// when the destination cannot be written; the last attempt's transfer error; a cancellation.
using DownloadError = std::variant<Failure, FileError, HttpError, CancellationError>;
using DownloadAttemptOutcome = std::variant<Failure, FileError, DownloadAttemptError>;

// Fetches `url` into `destination` (in a folder the caller owns) in up to three attempts: one
// second apart, then three seconds, or, when the second failure looks like a lost network, a
// wait of up to a minute for the network path instead. At most one attempt continues the
// bytes an earlier one left. Answers with a non-empty file at the destination. A failure
// leaves what was written in place, except a body stopped for want of space, whose file is
// removed. `expectedSize` is only logged. `progress` gets (bytes in the file, whole size or
// -1), throttled, on the caller's thread.
QCoro::Task<Result<void, DownloadError>> download(DownloadServices services, QUrl url, QString destination,
                                                  std::optional<qint64> expectedSize, HttpProgress progress,
                                                  CancelToken cancel = {});

// One attempt, numbered `attempt` for the log, continuing from `resumeData` when given.
QCoro::Task<Result<void, DownloadAttemptOutcome>> downloadAttempt(DownloadServices services, int attempt, QUrl url,
                                                                  QString destination,
                                                                  std::optional<ResumeData> resumeData,
                                                                  HttpProgress progress, CancelToken cancel);

} // namespace quillmoss::SparkleInstall
