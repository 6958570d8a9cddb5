#pragma once

#include "core/CancelToken.h"
#include "core/HttpDownload.h"
#include "core/Result.h"
#include "download/SparkleInstallServices.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss::SparkleInstall {

// How the full download must be signed.
struct SigningDemands {
    // A Tauri update: checked with minisign against the feed's key.
    bool tauri = false;
    // An appcast update of an app that carries its developer's EdDSA key.
    bool edSignature = false;
};

// Fetches the update's full download into `folder` and checks it, in this order: the Tauri
// signature, the EdDSA signature, the SHA-512 and SHA-256 digests (exact texts), then records
// it in the ledger. Answers the downloaded file.
QCoro::Task<Result<QString, InstallFailure>> fetchFullDownload(InstallServices services, InstalledApp app,
                                                               AvailableUpdate update, QString folder,
                                                               SigningDemands demands, HttpProgress progress,
                                                               CancelToken cancel);

} // namespace quillmoss::SparkleInstall
