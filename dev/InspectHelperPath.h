#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect helper-path ...`: what the privileged helper's path checks make of a path.
extern const char inspectHelperPathUsage[];
CommandOutcome inspectHelperPath(const QStringList &arguments);
