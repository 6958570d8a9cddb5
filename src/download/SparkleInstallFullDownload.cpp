/*
 * Downloads an update, checks the file on a worker thread and only then records it, so a ledger
 * entry stands for bytes that passed. The checks run from signatures to digests and stop at the
 * first failure, which decides the case the user is told about. A file that fails its check is not
 * deleted here; it stays in the folder for the folder's owner to clear. Cancelling reaches the
 * download alone, since the checks are not given the token.
 */
#include "download/SparkleInstallFullDownload.h"

#include "core/Async.h"
#include "download/DownloadLedger.h"
#include "download/SparkleInstallEdSignature.h"
#include "download/SparkleInstallWorkFolder.h"
#include "download/UpdateVerification.h"
#include "platform/MinisignVerifier.h"

namespace quillmoss::SparkleInstall {

namespace {

// The checks of the downloaded bytes, and their SHA-256 for the ledger: computed once, for
// the check and the record alike.
Result<std::optional<QString>, Failure> checkDownload(const QString &file, const InstalledApp &app,
                                                      const AvailableUpdate &update, SigningDemands demands)
{
    const Failure bad(Failure::Case::badSignature);
    const QUrl url = QUrl::fromLocalFile(file);
    // A Tauri update that lacks its signature or key counts as badSignature, unlike the EdDSA
    // branch below, which has missingSignature for that.
    if (demands.tauri) {
        if (!update.tauriSignature || !update.tauriPublicKey)
            return fail(bad);
        if (!MinisignVerifier::verify(url, *update.tauriSignature, *update.tauriPublicKey, update.shortVersion,
                                      update.tauriRequireSignedVersion.value_or(false)))
            return fail(bad);
    }
    // When signature and key are both there they are checked even if not demanded. The demand
    // matters only when one is absent: demanded gives missingSignature, otherwise the digests come
    // next.
    if (update.edSignature && app.publicEDKey) {
        if (auto signed_ = checkEdSignature(file, *update.edSignature, *app.publicEDKey); !signed_)
            return fail(signed_.error());
    } else if (demands.edSignature) {
        return fail(Failure(Failure::Case::missingSignature));
    }
    if (update.sha512) {
        const std::optional<QString> sha512 = UpdateVerification::sha512Base64(url);
        if (!sha512 || *sha512 != *update.sha512)
            return fail(bad);
    }
    // Computed even when the update names no SHA-256, because the ledger records it. In that case
    // a digest that could not be computed is no failure and goes on as nullopt.
    std::optional<QString> sha256 = UpdateVerification::sha256Hex(url);
    if (update.sha256 && (!sha256 || *sha256 != *update.sha256))
        return fail(bad);
    return sha256;
}

} // namespace

QCoro::Task<Result<QString, InstallFailure>> fetchFullDownload(InstallServices services, InstalledApp app,
                                                               AvailableUpdate update, QString folder,
                                                               SigningDemands demands, HttpProgress progress,
                                                               CancelToken cancel)
{
    if (!update.downloadURL)
        co_return fail(InstallFailure(Failure(Failure::Case::download)));
    const QUrl url = *update.downloadURL;
    const QString file = downloadPath(folder, url);
    const Result<void, DownloadError> downloaded =
        co_await download(services.download, url, file, update.downloadSize, std::move(progress), cancel);
    if (!downloaded)
        co_return fail(widened(downloaded.error()));

    // The lambda holds its own copies, so the worker thread shares no variables with this
    // coroutine.
    auto check = [file, app, update, demands] { return checkDownload(file, app, update, demands); };
    Result<std::optional<QString>, Failure> checked = co_await runOffMain(std::move(check));
    if (!checked)
        co_return fail(InstallFailure(checked.error()));
    services.ledger.store(app.bundleIdentifier, DownloadLedger::Record{url, std::move(checked).value()});
    co_return file;
}

} // namespace quillmoss::SparkleInstall
