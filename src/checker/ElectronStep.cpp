#include "checker/CheckerLog.h"
#include "checker/ElectronAnswer.h"
#include "checker/PlainRecord.h"
#include "checker/UpdateChecker.h"
#include "core/Async.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/ParseLimit.h"
#include "core/Result.h"
#include "core/Utf8Text.h"
#include "core/VersionComparator.h"
#include "feeds/ElectronFeed.h"
#include "feeds/FeedSession.h"
#include "records/BlockedUpdate.h"

#include <utility>

namespace quillmoss {

namespace {

AvailableUpdate electronCandidate(const ElectronFeed::Release &release)
{
    AvailableUpdate candidate;
    candidate.shortVersion = release.version;
    candidate.downloadURL = release.downloadURL;
    candidate.downloadSize = release.size;
    candidate.publishedAt = release.releaseDate;
    candidate.via = UpdateSource::electronFeed;
    candidate.sha512 = release.sha512;
    return candidate;
}

// What a fetched feed offers this Mac, or why it is unusable (as when it cannot be read
// within `limit`).
Result<UpdateChecker::ElectronAnswer::Answered, QString> readElectronFeed(const QByteArray &body, const QUrl &feedURL,
                                                                          bool appleSilicon, const ParseLimit &limit)
{
    const std::optional<QString> text = utf8Text(body);
    if (!text)
        return fail(QStringLiteral("is not UTF-8 text"));
    // A field or release missing because the limit cut its reading short is no answer at all.
    const QString notReadInTime = QStringLiteral("was not read within its time");
    const QMap<QString, QString> fields = ElectronFeed::topLevelFields(*text, limit);
    const auto version = fields.constFind(QStringLiteral("version"));
    if (version == fields.cend())
        return fail(limit.reached() ? notReadInTime : QStringLiteral("names no version"));

    UpdateChecker::ElectronAnswer::Answered answered;
    answered.release = ElectronFeed::release(*text, feedURL, appleSilicon, limit);
    answered.listed.version = *version;
    answered.listed.appleSiliconOnly =
        !answered.release && !appleSilicon && ElectronFeed::release(*text, feedURL, true, limit).has_value();
    if (limit.reached())
        return fail(notReadInTime);
    return answered;
}

} // namespace

QCoro::Task<UpdateChecker::ElectronAnswer> UpdateChecker::checkElectronFeed(QUrl feedURL, CancelToken cancel) const
{
    HttpRequest request = metadataSession->get(feedURL);
    // Electron feeds are asked like the apps' own updaters ask them: no identity of ours.
    request.userAgent.clear();
    request.maxBodyBytes = ElectronFeed::maxDocumentBytes;
    request.cancel = cancel;
    const ParseLimit limit = ParseLimit::forRequest(request);
    Result<HttpResponse, HttpError> response = co_await metadataSession->client().fetch(std::move(request));
    // An unusable answer lets the other sources speak: the reason is said here, once.
    const auto unusable = [&feedURL](const QString &reason) {
        qCWarning(lcUpdater).noquote() << "the Electron feed" << loggedUrl(feedURL) << reason;
        return ElectronAnswer{ElectronAnswer::Unusable{}};
    };
    if (!response) {
        // A body past the reader's bound did arrive; it is a useless answer, not a lost network.
        if (response.error().kind == HttpError::Kind::BodyTooLarge)
            co_return unusable(response.error().message);
        co_return ElectronAnswer{ElectronAnswer::Offline{}};
    }
    if (response->status < 200 || response->status > 299)
        co_return unusable(QStringLiteral("answered with status %1").arg(response->status));
    auto read = [body = std::move(response->body), feedURL, appleSilicon = metadataSession->isAppleSilicon(), limit] {
        return readElectronFeed(body, feedURL, appleSilicon, limit);
    };
    Result<ElectronAnswer::Answered, QString> answered = co_await runOffMain(std::move(read));
    // Like a cancelled request: the feed could not be asked.
    if (limit.isCancelled())
        co_return ElectronAnswer{ElectronAnswer::Offline{}};
    if (!answered)
        co_return unusable(answered.error());
    co_return ElectronAnswer{std::move(answered).value()};
}

QCoro::Task<std::optional<AppRecord>> UpdateChecker::electronStep(InstalledApp app, QUrl feedURL,
                                                                  CancelToken cancel) const
{
    const ElectronAnswer answer = co_await checkElectronFeed(feedURL, cancel);
    if (std::holds_alternative<ElectronAnswer::Unusable>(answer.value))
        co_return std::nullopt;

    InstalledApp electronApp = app;
    electronApp.source = UpdateSource::electronFeed;
    if (std::holds_alternative<ElectronAnswer::Offline>(answer.value)) {
        AppRecord record = plainRecord(std::move(electronApp));
        record.checkFailed = true;
        co_return record;
    }

    const auto &answered = std::get<ElectronAnswer::Answered>(answer.value);
    // Only the feed's version and the installed short version count: builds of Electron apps
    // follow no shared scheme.
    const auto newer = [&](const QString &version) {
        return VersionComparator::isNewerVersion(version, std::nullopt, app.shortVersion, std::nullopt);
    };
    if (!answered.release && newer(answered.listed.version)) {
        if (!answered.listed.appleSiliconOnly)
            co_return std::nullopt; // a later source may still offer this Mac the newer version
        AppRecord record = plainRecord(std::move(electronApp));
        record.blocked = BlockedUpdate{answered.listed.version, std::nullopt, BlockedUpdate::AppleSilicon{}};
        co_return record;
    }
    if (answered.release && newer(answered.release->version)) {
        // Named first (see core/Async.h).
        AvailableUpdate candidate = electronCandidate(*answered.release);
        co_return co_await finishCandidate(std::move(electronApp), std::move(candidate));
    }
    co_return plainRecord(std::move(electronApp));
}

} // namespace quillmoss
