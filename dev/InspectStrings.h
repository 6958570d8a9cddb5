#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect strings FILE`: the pairs of an old-style strings file.
extern const char inspectStringsUsage[];
CommandOutcome inspectStrings(const QStringList &arguments);
