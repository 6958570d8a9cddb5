#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect tools ...`: the tools feature's check of Homebrew, npm, pnpm and uv, on
// this machine or on a sample Mac with stand-ins for them.
extern const char inspectToolsUsage[];
CommandOutcome inspectTools(const QStringList &arguments);
