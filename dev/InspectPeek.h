#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect peek FILE --bundle-id ID`: looks inside a download as the Homebrew route
// does before it installs a cask's artifact, and says which apps it holds.
extern const char inspectPeekUsage[];
CommandOutcome inspectPeek(const QStringList &arguments);
