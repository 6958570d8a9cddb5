#pragma once

#include "core/Result.h"
#include "installer/UpdateFailure.h"
#include "records/InstalledApp.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

struct RoutedInstall;

// One way an update reaches the disk, which the router picks by the update's source. A route
// runs between the router's common checks and its common ending (the app reopened, the space
// released): it never reopens the app or releases the reservation itself. Main thread.
class InstallRoute
{
public:
    using Answer = Result<std::optional<InstalledApp>, UpdateFailure>;

    virtual ~InstallRoute() = default;

    // Answers the app as verified on disk, or nothing when the update was handed to a page the
    // user finishes it on and the app was left as it was. `install` outlives the run.
    virtual QCoro::Task<Answer> run(RoutedInstall &install) = 0;

protected:
    // A verified install as the route's answer.
    static Answer installed(Result<InstalledApp, UpdateFailure> verified)
    {
        if (!verified)
            return failedWith<std::optional<InstalledApp>>(verified.error());
        return Answer(std::optional<InstalledApp>(std::move(*verified)));
    }
};

} // namespace quillmoss
