#pragma once

#include "core/CancellationError.h"
#include "core/FileError.h"
#include "core/HttpError.h"
#include "core/SystemError.h"
#include "download/InstallError.h"
#include "download/PrivilegedCommandFailure.h"
#include "download/SparkleInstallDownload.h"
#include "download/SparkleInstallFailure.h"
#include "download/SparkleInstallPackage.h"
#include "download/SparkleInstallReplace.h"
#include "download/SparkleInstallUnpack.h"
#include "download/SparkleInstallWidened.h"
#include "records/RecordEnums.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <variant>

namespace quillmoss {
class BinaryDeltaPatcher;
class DownloadLedger;
class QuarantineRemover;
class SystemFacts;
namespace AppScanner {
class Scanner;
}
} // namespace quillmoss

namespace quillmoss::SparkleInstall {

// What the direct installs (an update, a fresh install, a cask artifact) run on. The caller
// keeps them alive until the call has answered.
struct InstallServices {
    DownloadServices download;
    UnpackTools unpack;
    ReplaceServices replace;
    // The package route; its backup store and helper are the installs' own.
    PackageServices package;
    QuarantineRemover &quarantine;
    const SystemFacts &facts;
    const AppScanner::Scanner &scanner;
    const BinaryDeltaPatcher &delta;
    // Where the update's fetched file and its digest are left for the job.
    DownloadLedger &ledger;
    // Where the work folders are made: the system's temporary folder.
    QString temporaryFolder;
    // Clears what killed installs left, before an update of an app in `appFolder` starts;
    // nothing is swept when unset.
    std::function<QCoro::Task<void>(QString appFolder)> sweepLeftovers;
};

// Why a direct install put nothing in place: one of its own failures, the router's
// notPublished, the helper's refusal, the file system's or the download's error, or a
// cancellation.
using InstallFailure = std::variant<Failure, InstallError, PrivilegedCommand::Failure, FileError, HttpError,
                                    SystemError, CancellationError>;

// Told of the stage an install reached.
using StageCallback = std::function<void(UpdateStage)>;

// Any narrower error of the steps, as an install's failure.
template <typename Variant>
InstallFailure widened(const Variant &error)
{
    return widenedTo<InstallFailure>(error);
}

} // namespace quillmoss::SparkleInstall
