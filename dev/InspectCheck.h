#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect check ...`: the full update check of a Mac (or of the sample Mac against
// its own feed server), printed as records and their summary.
extern const char inspectCheckUsage[];
CommandOutcome inspectCheck(const QStringList &arguments);
