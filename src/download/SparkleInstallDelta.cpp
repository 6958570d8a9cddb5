#include "download/SparkleInstallDelta.h"

#include "core/Async.h"
#include "download/BinaryDeltaPatcher.h"
#include "download/DownloadLedger.h"
#include "download/SparkleInstallEdSignature.h"
#include "download/UpdateVerification.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace quillmoss::SparkleInstall {

namespace {

QString describe(const DownloadError &error)
{
    return std::visit(
        [](const auto &alternative) -> QString {
            using E = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<E, Failure>)
                return alternative.errorDescription(QLocale());
            else if constexpr (std::is_same_v<E, FileError>)
                return alternative.message();
            else if constexpr (std::is_same_v<E, HttpError>)
                return alternative.message;
            else
                return QString();
        },
        error);
}

QString describe(const BinaryDeltaPatcher::Error &error)
{
    if (const auto *patch = std::get_if<BinaryDeltaPatcher::PatchError>(&error))
        return patch->errorDescription(QLocale());
    return std::get<FileError>(error).message();
}

} // namespace

QCoro::Task<Result<QString, DeltaError>> applyDelta(InstallServices services, InstalledApp app, AvailableUpdate update,
                                                    QString folder, bool expectEdSignature, HttpProgress progress,
                                                    CancelToken cancel)
{
    const QUrl deltaURL = *update.deltaURL;
    const QString patch = QDir(folder).filePath(QStringLiteral("patch.delta"));
    const Result<void, DownloadError> downloaded =
        co_await download(services.download, deltaURL, patch, update.deltaSize, std::move(progress), cancel);
    if (!downloaded) {
        if (std::holds_alternative<CancellationError>(downloaded.error()))
            co_return fail(DeltaError(CancellationError{}));
        co_return fail(DeltaError(describe(downloaded.error())));
    }

    if (update.deltaEdSignature && app.publicEDKey) {
        const QString signature = *update.deltaEdSignature;
        const QString key = *app.publicEDKey;
        auto check = [patch, signature, key] { return checkEdSignature(patch, signature, key); };
        if (const Result<void, Failure> signed_ = co_await runOffMain(std::move(check)); !signed_)
            co_return fail(DeltaError(signed_.error().errorDescription(QLocale())));
    } else if (expectEdSignature) {
        co_return fail(DeltaError(Failure(Failure::Case::missingSignature).errorDescription(QLocale())));
    }

    auto digest = [patch] { return UpdateVerification::sha256Hex(QUrl::fromLocalFile(patch)); };
    std::optional<QString> sha256 = co_await runOffMain(std::move(digest));
    services.ledger.store(app.bundleIdentifier, DownloadLedger::Record{deltaURL, std::move(sha256)});

    const QString patched = QDir(folder).filePath(QFileInfo(app.path.toLocalFile()).fileName());
    const QUrl patchURL = QUrl::fromLocalFile(patch);
    const QUrl output = QUrl::fromLocalFile(patched);
    const Result<void, BinaryDeltaPatcher::Error> applied = co_await services.delta.apply(patchURL, app.path, output);
    if (!applied)
        co_return fail(DeltaError(describe(applied.error())));
    co_return patched;
}

} // namespace quillmoss::SparkleInstall
