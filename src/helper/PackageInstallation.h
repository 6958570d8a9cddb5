#pragma once

#include "core/Result.h"
#include "helper/HelperError.h"
#include "platform/SystemPaths.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <sys/types.h>

namespace quillmoss {

// Installs an installer package for the whole system, as root. The package is copied into a
// private staging folder first, so the file whose signature is checked is the file installed;
// the staging folder is gone before the call answers.
class PackageInstallation
{
public:
    // The staging folder's name begins so, and a UUID follows; it lies in the temporary folder.
    static constexpr char16_t stagingPrefix[] = u"quillmoss-pkg-";

    static QCoro::Task<Result<void, HelperError>> install(SystemPaths paths, uid_t caller, QString package);

    // Passes a package the package utility calls signed by an identified developer or by the
    // system's maker; a utility that cannot be started is a system error.
    static QCoro::Task<Result<void, HelperError>> checkPackageSignature(SystemPaths paths, QString package);
};

} // namespace quillmoss
