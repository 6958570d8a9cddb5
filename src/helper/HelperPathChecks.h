#pragma once

#include "core/Result.h"
#include "helper/CanonicalPath.h"
#include "helper/HelperError.h"
#include "platform/SystemPaths.h"

#include <QString>

#include <sys/types.h>

namespace quillmoss {

// The checks every path from the app passes before the helper touches it, each on the path's
// canonical form (so a link cannot lead a request outside the permitted places) and in the Mac
// form of it, which the texts speak of. A path in "/Users/<name>/" passes only for the account
// <name> itself or a root caller: `caller` is the calling user's id. Blocking (realpath, stat).
namespace HelperPathChecks {

// An installed app bundle the helper may replace.
Result<CanonicalPath, HelperError> validateDestinationApp(const SystemPaths &paths, uid_t caller, const QString &path);
// A downloaded app bundle the helper may move into place.
Result<CanonicalPath, HelperError> validateDownloadedApp(const SystemPaths &paths, uid_t caller, const QString &path);
// An installer package the helper may install.
Result<CanonicalPath, HelperError> validatePackage(const SystemPaths &paths, uid_t caller, const QString &path);

} // namespace HelperPathChecks

} // namespace quillmoss
