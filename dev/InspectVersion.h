#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect version ...`: the version arithmetic on texts given by hand.
extern const char inspectVersionUsage[];
CommandOutcome inspectVersion(const QStringList &arguments);
