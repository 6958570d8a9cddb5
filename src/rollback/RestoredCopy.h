#pragma once

#include "download/UpdateVerification.h"
#include "platform/SystemPaths.h"
#include "records/InstalledApp.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

namespace AppScanner {
class Scanner;
}

// A bundle that a rollback, its undo or a reinstall put in place, read back and checked as an
// installed update is: there is no download to name, only the team that signed the copy it
// replaced, when there was one.
class RestoredCopy
{
public:
    struct Checked {
        InstalledApp app;
        UpdateVerification verification;
    };

    // Nothing when the bundle at `bundle` cannot be read as an app. The reads run on the
    // thread pool; Gatekeeper is asked through the spctl of `paths`.
    static QCoro::Task<std::optional<Checked>> check(QUrl bundle, QString bundleID, std::optional<QString> previousTeam,
                                                     const AppScanner::Scanner &scanner, bool followBetaChannels,
                                                     SystemPaths paths);

    // Every check that ran passed; one that could not run (no earlier team, no assessment) is
    // no failure. Notarization is not asked for.
    static bool passes(const UpdateVerification &verification);

    // The team that signed the bundle, read on the thread pool.
    static QCoro::Task<std::optional<QString>> teamIdentifier(QUrl bundle);
};

} // namespace quillmoss
