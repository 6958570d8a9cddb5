#pragma once

#include "core/Result.h"
#include "download/SparkleInstallServices.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss::SparkleInstall {

// Puts an app that is not on this Mac yet into /Applications as `fileName` from the download at
// `url` (an https URL): its seal must be whole, and from `expectedTeam` when one is given; an
// installer package must be one pkgutil trusts, from that team when one is given, and goes
// through the privileged helper. An item already at the destination is left alone, and that
// counts as done. Where the copy is refused, the helper puts the app there. `fileName` comes
// from another Mac's list, so anything but one name ending in ".app" is refused as a download
// failure, as is any other scheme. Main thread; the file work runs off it.
QCoro::Task<Result<void, InstallFailure>> installNew(InstallServices services, QUrl url, QString bundleIdentifier,
                                                     QString fileName, std::optional<QString> expectedTeam);

} // namespace quillmoss::SparkleInstall
