#pragma once

#include "core/Result.h"
#include "helper/HelperError.h"
#include "platform/BundleSwap.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"

#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// Puts a downloaded app bundle in place of an installed one that the user cannot write, as root.
// Both paths are checked first, then the download's seal and developer; the two bundles are then
// exchanged in one step through descriptors of the folders the checks approved, so the
// destination holds one whole bundle at every moment and no link planted after the checks leads
// the move or the removal anywhere else. The old bundle is removed from where the download was.
// Blocking: run it off the thread the calls arrive on.
class BundleReplacement
{
public:
    struct Services {
        const SystemPaths &paths;
        const TrustStore &trust;
        const BundleSwap &swap;
        // Called once every check has passed, before the folders are opened (tests plant links).
        std::function<void()> afterChecks = {};
    };

    static Result<void, HelperError> replace(const Services &services, uid_t caller, const QString &destination,
                                             const QString &source);

    // Refuses a download that is not validly sealed, or, when the installed app names a team,
    // one sealed for another team or none. Paths are local.
    static Result<void, HelperError> checkSameDeveloper(const TrustStore &trust, const QString &installed,
                                                        const QString &downloaded);
    // The team of the code's verified seal; nothing for unsigned or team-less code, or code that
    // cannot be read.
    static std::optional<QString> signingTeamIdentifier(const TrustStore &trust, const QString &path);
};

} // namespace quillmoss
