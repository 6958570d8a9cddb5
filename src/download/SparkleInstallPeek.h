#pragma once

#include "download/SparkleInstallAppFinder.h"
#include "download/SparkleInstallUnpack.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {
namespace AppScanner {
class Scanner;
}
} // namespace quillmoss

namespace quillmoss::SparkleInstall {

// Opens a downloaded zip file (told by its name or its first bytes) or disk image in a scratch
// folder "qm-peek-<UUID>" of `temporaryFolder` and lists the apps it holds, with the one whose
// identifier is `bundleIdentifier` read as the scanner reads apps. Installs nothing; the scratch
// folder goes and the image is detached before it answers. Nothing for an installer package,
// any other file, or whatever fails on the way. Main thread; the file work runs off it.
QCoro::Task<std::optional<AppsInFolder>> peekApps(UnpackTools tools, const AppScanner::Scanner &scanner,
                                                  QString temporaryFolder, QUrl file, QString bundleIdentifier);

} // namespace quillmoss::SparkleInstall
