#pragma once

#include "core/Deadline.h"
#include "core/Result.h"
#include "core/SystemError.h"
#include "download/SparkleInstallFailure.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace quillmoss {
class StaticCode;
class SystemFacts;
} // namespace quillmoss

namespace quillmoss::SparkleInstall {

// The checks a new bundle passes before it replaces the installed app. Each is synchronous,
// keeps no state and may run on any thread; the bundles are read from disk, so callers on the
// main thread run them off it.

// How long the seal checks of one install may read the bundles. The largest apps (tens of
// gigabytes, a hundred thousand files) are read whole, twice over, in well under this from a
// slow disk; a bundle that takes longer is built to keep the check reading, and is refused.
inline constexpr std::chrono::minutes sealCheckTimeLimit{10};

// Whether this Mac can run the bundle: its LSMinimumSystemVersion is not newer than the
// macOS version of `facts` (needsNewerMacOS with the cleaned minimum), and an Intel Mac is not
// handed an executable built for Apple silicon alone (needsAppleSilicon).
Result<void, Failure> checkSystemRequirements(const QUrl &bundle, const SystemFacts &facts);

// The bundle's seal, when it is whole: unsigned for a bundle without one, badSignature for a
// bundle that cannot be read as code or any other broken seal, and for one whose files were
// not all read before `deadline` passed (or its task was cancelled).
Result<StaticCode, Failure> checkSeal(const QUrl &bundle,
                                      const Deadline &deadline = Deadline::after(sealCheckTimeLimit));

// Whether the new bundle's seal is whole and comes from the installed app's developer: an
// installed app with a team wants the same team (teamMismatch otherwise); one without a team
// must be Apple's own (noDeveloperSignature otherwise), and then so must the new bundle.
// unsigned for a bundle without a seal, badSignature for any other broken seal. Every seal it
// reads stops at `deadline`, as checkSeal's does.
Result<void, Failure> checkSignature(const QUrl &installed, const QUrl &newBundle,
                                     const Deadline &deadline = Deadline::after(sealCheckTimeLimit));

// The team of a bundle's verified seal.
std::optional<QString> teamIdentifier(const QUrl &bundle);

// Whether the code is signed through Apple by the developer team `team`, every file checked.
// A team of anything but letters and digits never satisfies it, nor does code whose files were
// not all read before `deadline` passed.
bool satisfiesTeamRequirement(const StaticCode &code, const QString &team,
                              const Deadline &deadline = Deadline::after(sealCheckTimeLimit));

// After a write in `folder` was refused with `error`: blockedByAppManagement when the system
// guards the folder for App Management; true when it was a permission problem that the
// privileged helper can get past; false for anything else.
Result<bool, Failure> checkAppManagement(const SystemError &error, const QUrl &folder);

// The system error numbers in the error and in every error beneath it, top first.
QList<int> posixCodes(const SystemError &error);

} // namespace quillmoss::SparkleInstall
