#pragma once

#include "core/Result.h"
#include "installer/HomebrewJob.h"
#include "installer/HomebrewServices.h"
#include "installer/UpdateFailure.h"

#include <qcoro/qcorotask.h>

// The brew command sequence of one cask update. Main thread; brew runs without blocking it.
// A token not of Homebrew's form is refused with notActionable before a single argument is
// built.
namespace quillmoss::CaskCommandSequence {

struct Flags {
    // Start with the reinstall (the route's second pass).
    bool reinstall = false;
    // Start with the install: a copy taken over from outside Homebrew.
    bool install = false;
    // Hand the password session to brew from the first command on.
    bool useAskpass = false;
};

// Upgrades (or installs or reinstalls) the cask, with brew's known way around a copy it has no
// record of or whose record points nowhere, then the in-app install of its download or one
// more run with the password session.
QCoro::Task<Result<void, UpdateFailure>> run(HomebrewJob job, Flags flags, HomebrewServices services);

} // namespace quillmoss::CaskCommandSequence
