#pragma once

#include "core/Result.h"
#include "download/SparkleInstallFailure.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {
class KeptVersions;
namespace AppScanner {
class Scanner;
}
} // namespace quillmoss

namespace quillmoss::InstalledIdentity {

// After an installer put something at `app`: fails with differentApp or renamedApp when
// another bundle identifier (letter case aside) is there, with teamMismatch when the team is
// not `previousTeam` any more (no previous team, no such test), after putting the copy kept in
// `keptArchive` back. An unreadable app counts as the same app. Main thread.
QCoro::Task<Result<void, SparkleInstall::Failure>> verify(const AppScanner::Scanner &scanner, KeptVersions &kept,
                                                          QUrl app, QString bundleIdentifier,
                                                          std::optional<QString> previousTeam,
                                                          std::optional<QUrl> keptArchive);

} // namespace quillmoss::InstalledIdentity
