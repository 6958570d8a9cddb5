#pragma once

#include "core/Result.h"
#include "installer/FileStamp.h"
#include "installer/UpdateFailure.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace quillmoss {

struct RoutedInstall;

// How an install is checked once its route reported success.
class InstallVerification
{
public:
    // The Homebrew route's first pass (and its direct-download fallback) answers a version not
    // reached with the reinstall pass; its final pass and every other route fail then.
    enum class Form { homebrewFirstPass, homebrewFinal, otherRoutes };
    // The Homebrew route's second pass, which ends in its own verification.
    using ReinstallPass = std::function<QCoro::Task<Result<InstalledApp, UpdateFailure>>()>;

    // Reads the app from disk again and answers it when the update's version was reached.
    // `reinstall` is run only in the first Homebrew form. The caller ends the install
    // afterwards, whatever the answer. Main thread.
    static QCoro::Task<Result<InstalledApp, UpdateFailure>> verify(RoutedInstall &install, Form form,
                                                                   ReinstallPass reinstall = {});

    // Whether a Homebrew update left the installed copy exactly as it was: the same versions
    // read before and after, and the bundle and its Info.plist still the very files stamped
    // before brew ran.
    static bool isUntouchedByHomebrew(const InstalledApp &first, const AvailableUpdate &update,
                                      const InstalledApp &second, const InstalledApp &located,
                                      const FileStamp::Stamp &bundleStamp, const FileStamp::Stamp &plistStamp);
};

} // namespace quillmoss
