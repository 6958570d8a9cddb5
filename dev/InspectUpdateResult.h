#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect update-result-event ...`: the opt-in result report's event for one history
// entry.
extern const char inspectUpdateResultEventUsage[];
CommandOutcome inspectUpdateResultEvent(const QStringList &arguments);
