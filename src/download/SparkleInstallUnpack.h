#pragma once

#include "core/Result.h"
#include "download/SparkleInstallAppFinder.h"
#include "download/SparkleInstallStepError.h"
#include "platform/ArchiveExtractor.h"
#include "platform/DiskImageMounter.h"
#include "platform/SystemPaths.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss::SparkleInstall {

// What unpacking runs: where the system tools are, the archive extractor and the disk-image
// mounter. The caller keeps them alive until the call has answered.
struct UnpackTools {
    const SystemPaths &paths;
    const ArchiveExtractor &extractor;
    DiskImageMounter &mounter;
};

// Turns a download (zip, tar, Apple Archive, installer package or disk image, the app at any
// depth or inside a disk image within it) into the app bundle to install, inside `folder`,
// an existing empty folder the caller owns and removes. A download that is, or holds, an
// installer package answers packageInImage with that package (a copy "update.pkg" or
// "update.mpkg" for a downloaded package, the package in place inside an unpacked archive).
// Other answers: unpackFailed when a tool or the extractor fails, otherAppInDownload when it
// holds only another app, noBundleInArchive, the finder's newMajorApp, and file-system errors.
QCoro::Task<Result<QString, StepError>> unpack(UnpackTools tools, QString file, QString folder,
                                               QString bundleIdentifier, std::optional<NamingTriple> naming,
                                               QStringList packageHints);

// The same for a disk image, attached at "mnt" inside `folder` and detached again on every way
// out once attached: the app, or the package chosen when there is no app (a hint resolved
// inside the volume, else one at its top, else the only one below it), is copied into `folder`
// first. `packageHints` name packages by paths relative to the volume.
QCoro::Task<Result<QString, StepError>> attachImage(UnpackTools tools, QString image, QString folder,
                                                    QString bundleIdentifier, std::optional<NamingTriple> naming,
                                                    QStringList packageHints);

// Releases an attached image; never fails.
QCoro::Task<void> detachImage(UnpackTools tools, QString mountPoint);

} // namespace quillmoss::SparkleInstall
