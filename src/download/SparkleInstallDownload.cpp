#include "download/SparkleInstallDownload.h"

#include "core/Clock.h"
#include "core/FileTree.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "download/DownloadLog.h"
#include "download/SparkleInstallDownloadHandler.h"
#include "platform/NetworkUp.h"
#include "platform/VolumeInfo.h"
#include "platform/VolumeSpace.h"

#include <QFileInfo>

#include <limits>

namespace quillmoss::SparkleInstall {

namespace {

using namespace std::chrono_literals;

constexpr int attemptCount = 3;
constexpr qint64 unlimited = std::numeric_limits<qint64>::max();

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// 0 when the file is missing or cannot be read.
qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// The code a URL-loading system gives such a failure, so log lines read alike on every system.
long errorCode(const HttpError &error)
{
    switch (error.kind) {
    case HttpError::Kind::Cancelled:
        return -999;
    case HttpError::Kind::BodyTooLarge:
        return -1103;
    case HttpError::Kind::InsecureRedirect:
        return -1022;
    case HttpError::Kind::RefusedRedirect:
        return -1010;
    case HttpError::Kind::UnsupportedScheme:
        return -1002;
    case HttpError::Kind::File:
        return -3000;
    case HttpError::Kind::TimedOut:
    case HttpError::Kind::Transport:
        break;
    }
    switch (error.code) {
    case UrlError::Code::timedOut:
        return -1001;
    case UrlError::Code::cannotFindHost:
        return -1003;
    case UrlError::Code::cannotConnectToHost:
        return -1004;
    case UrlError::Code::networkConnectionLost:
        return -1005;
    case UrlError::Code::notConnectedToInternet:
        return -1009;
    case UrlError::Code::internationalRoamingOff:
        return -1018;
    case UrlError::Code::dataNotAllowed:
        return -1020;
    case UrlError::Code::other:
        break;
    }
    return -1;
}

// The most the file may hold: what it holds now and the volume's room beyond the keep-free
// margin, read once, so a body without end (or one that claims to be huge) cannot fill the
// disk. A volume that cannot be asked sets no bound of its own.
qint64 fileLimit(const VolumeInfo &volumes, const QString &destination, qint64 held)
{
    const auto facts = volumes.facts(QFileInfo(destination).absolutePath());
    if (!facts) {
        qCWarning(lcDownload).noquote() << "Cannot read the free space for" << destination << "- no space limit";
        return unlimited;
    }
    const qint64 room = std::max<qint64>(facts->availableBytes - unpackKeepFreeBytes, 0);
    return held > unlimited - room ? unlimited : held + room;
}

void logFinalSize(const QString &destination, qint64 size, std::optional<qint64> expectedSize)
{
    qCInfo(lcDownload).noquote() << QStringLiteral("Final download file size=%1 expected=%2 path=%3")
                                        .arg(size)
                                        .arg(expectedSize.value_or(-1))
                                        .arg(destination);
}

} // namespace

QCoro::Task<Result<void, DownloadAttemptOutcome>> downloadAttempt(DownloadServices services, int attempt, QUrl url,
                                                                  QString destination,
                                                                  std::optional<ResumeData> resumeData,
                                                                  HttpProgress progress, CancelToken cancel)
{
    // Bytes that are no longer the ones the resume data describes cannot be continued.
    const qint64 held = fileSize(destination);
    if (resumeData && resumeData->bytesOnDisk != held)
        resumeData.reset();
    qCInfo(lcDownload).noquote() << QStringLiteral("Download attempt %1 for %2, resume=%3")
                                        .arg(attempt)
                                        .arg(loggedUrl(url), yesNo(resumeData.has_value()));

    HttpRequest request;
    request.url = resumeData ? resumeData->url : url;
    request.userAgent = QStringLiteral("Quillmoss/1.0");
    request.idleTimeout = services.timeouts.idle;
    request.stallBytes = services.timeouts.stallBytes;
    request.totalTimeout = services.timeouts.attempt;
    request.maxBodyBytes = fileLimit(services.volumes, destination, resumeData ? held : 0);
    request.cancel = cancel;
    if (resumeData)
        request.headers.set("If-Range", resumeData->validator);
    const DownloadStart start = resumeData ? DownloadStart::Resume : DownloadStart::Fresh;

    DownloadHandler handler(services.clock, std::move(progress));
    HttpProgress report = [&handler](qint64 written, qint64 expected) { handler.didWriteData(written, expected); };
    QString target = destination;
    const auto outcome =
        co_await services.http.download(std::move(request), std::move(target), std::move(report), start);
    if (outcome) {
        if (outcome->status < 200 || outcome->status > 299)
            co_return fail(DownloadAttemptOutcome(Failure::httpStatus(outcome->status)));
        qCInfo(lcDownload) << "URLSession download completed successfully";
        co_return {};
    }

    const HttpDownloadError &failure = outcome.error();
    switch (failure.error.kind) {
    case HttpError::Kind::BodyTooLarge:
        // No later attempt would find more room; the space the body took goes back at once.
        qCCritical(lcDownload).noquote()
            << QStringLiteral("Download of %1 stopped at %2 bytes: the disk would keep less than %3 bytes free")
                   .arg(loggedUrl(url))
                   .arg(failure.bytesOnDisk)
                   .arg(unpackKeepFreeBytes);
        FileTree::removeItem(destination);
        co_return fail(DownloadAttemptOutcome(Failure(Failure::Case::download)));
    case HttpError::Kind::File:
        co_return fail(DownloadAttemptOutcome(FileError{destination, failure.error.message}));
    default:
        co_return fail(DownloadAttemptOutcome(DownloadAttemptError{failure.error, ResumeData::from(failure)}));
    }
}

QCoro::Task<Result<void, DownloadError>> download(DownloadServices services, QUrl url, QString destination,
                                                  std::optional<qint64> expectedSize, HttpProgress progress,
                                                  CancelToken cancel)
{
    std::optional<ResumeData> resumeData;
    bool resumeOffered = false;
    std::optional<HttpError> lastError;
    for (int attempt = 1; attempt <= attemptCount; ++attempt) {
        std::optional<ResumeData> offered;
        if (!resumeOffered && resumeData) {
            offered = resumeData;
            resumeOffered = true;
        }
        const bool resuming = offered.has_value();
        const auto outcome =
            co_await downloadAttempt(services, attempt, url, destination, std::move(offered), progress, cancel);
        if (outcome) {
            qCInfo(lcDownload).noquote() << QStringLiteral("Download succeeded for %1").arg(loggedUrl(url));
            const qint64 size = fileSize(destination);
            logFinalSize(destination, size, expectedSize);
            if (size > 0)
                co_return {};
            co_return fail(DownloadError(Failure(Failure::Case::download)));
        }
        if (const auto *refusal = std::get_if<Failure>(&outcome.error()))
            co_return fail(DownloadError(*refusal));
        if (const auto *fileError = std::get_if<FileError>(&outcome.error()))
            co_return fail(DownloadError(*fileError));

        const auto &failed = std::get<DownloadAttemptError>(outcome.error());
        // A continuation that failed too may have met a changed file: start again from zero.
        if (resuming)
            resumeData.reset();
        else
            resumeData = failed.resumeData;
        lastError = failed.underlying;
        qCCritical(lcDownload).noquote() << QStringLiteral(
                                                "Download attempt %1 failed for %2 code=%3 message=%4 resumeData=%5")
                                                .arg(attempt)
                                                .arg(loggedUrl(url))
                                                .arg(errorCode(failed.underlying))
                                                .arg(failed.underlying.message, yesNo(resumeData.has_value()));
        if (cancel.stop_requested() || failed.underlying.kind == HttpError::Kind::Cancelled)
            co_return fail(DownloadError(CancellationError{}));

        if (attempt == 1) {
            if (!co_await services.clock.sleepFor(1s, cancel))
                co_return fail(DownloadError(CancellationError{}));
        } else if (attempt == 2) {
            if (isOfflineError(failed.underlying, false)) {
                qCInfo(lcDownload) << "Offline; waiting for the network before the last download try";
                co_await isUp(services.network, services.clock, 60s, cancel);
                if (cancel.stop_requested())
                    co_return fail(DownloadError(CancellationError{}));
            } else if (!co_await services.clock.sleepFor(3s, cancel)) {
                co_return fail(DownloadError(CancellationError{}));
            }
        }
    }
    logFinalSize(destination, fileSize(destination), expectedSize);
    co_return fail(DownloadError(*lastError));
}

} // namespace quillmoss::SparkleInstall
