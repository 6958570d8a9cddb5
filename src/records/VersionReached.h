#pragma once

#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

namespace quillmoss {

// Whether the app on disk is at or past the offered update, in the way that suits the update's
// source: a cask version that cannot be compared with the installed one counts as reached; an
// appcast update compares builds when both have one, as its framework does; every other source
// compares version and build the program's way.
bool installedVersionReached(const AvailableUpdate &update, const InstalledApp &app);

} // namespace quillmoss
