#pragma once

#include "core/CancelToken.h"
#include "core/CancellationError.h"
#include "core/HttpDownload.h"
#include "core/Result.h"
#include "download/SparkleInstallServices.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <variant>

namespace quillmoss::SparkleInstall {

// Why the delta gave no bundle: a text for the log (the full download follows), or a
// cancellation, which ends the install.
using DeltaError = std::variant<QString, CancellationError>;

// Tries the update's delta: downloads it to "patch.delta" in `folder`, checks its EdDSA
// signature when the item and the app both carry theirs (an expected signature that is missing
// is a failure), records it in the ledger and patches the installed bundle into `folder`,
// under the installed bundle's name. Answers the patched bundle.
QCoro::Task<Result<QString, DeltaError>> applyDelta(InstallServices services, InstalledApp app, AvailableUpdate update,
                                                    QString folder, bool expectEdSignature, HttpProgress progress,
                                                    CancelToken cancel);

} // namespace quillmoss::SparkleInstall
