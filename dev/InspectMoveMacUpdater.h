#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect macupdater-plan ...`: what bringing over the other updater's choices
// would plan for the apps of a Mac.
extern const char inspectMacUpdaterPlanUsage[];
CommandOutcome inspectMacUpdaterPlan(const QStringList &arguments);
