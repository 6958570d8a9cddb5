#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect tool-output ...`: the tools feature's readers on a recorded output of
// brew, npm, pnpm or uv.
extern const char inspectToolOutputUsage[];
CommandOutcome inspectToolOutput(const QStringList &arguments);
