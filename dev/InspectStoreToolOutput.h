#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect store-tool-output ...`: what the privileged helper makes of the App Store
// tool's terminal output.
extern const char inspectStoreToolOutputUsage[];
CommandOutcome inspectStoreToolOutput(const QStringList &arguments);
