#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect seal ...`: makes trust-store keys, seals bundles and files, checks seals.
extern const char inspectSealUsage[];
CommandOutcome inspectSeal(const QStringList &arguments);
