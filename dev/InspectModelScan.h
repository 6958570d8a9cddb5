#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect model-scan --sample ...`: the app model's scan of the sample Mac, printed
// as what the model shows after each scan.
extern const char inspectModelScanUsage[];
CommandOutcome inspectModelScan(const QStringList &arguments);
