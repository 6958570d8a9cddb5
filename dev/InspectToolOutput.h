#pragma once

#include "InspectArguments.h"

#include "tools/ToolUpdate.h"

#include <QJsonObject>
#include <QStringList>

// `quillmoss-inspect tool-output ...`: the tools feature's readers on a recorded output of
// brew, npm, pnpm or uv.
extern const char inspectToolOutputUsage[];
CommandOutcome inspectToolOutput(const QStringList &arguments);

// One tool row as the inspector prints it: its id and every field, an absent one as null.
QJsonObject toolRowJson(const quillmoss::ToolUpdate &row);
