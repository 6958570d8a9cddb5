#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect defaults ...`: a defaults domain of this user's preferences folder written
// out as an XML property list and read back in; what the stand-in for the preferences tool
// (dev/tools/defaults) runs.
extern const char inspectDefaultsUsage[];
CommandOutcome inspectDefaults(const QStringList &arguments);
