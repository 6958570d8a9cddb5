#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect auto-rules ...`: the automatic pass's rules on values given by hand.
extern const char inspectAutoRulesUsage[];
CommandOutcome inspectAutoRules(const QStringList &arguments);
