#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect data ...`: the data-backup engine's readings of folders given by hand.
extern const char inspectDataUsage[];
CommandOutcome inspectData(const QStringList &arguments);
