#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect casks FILE ...`: the cask catalogue a Mac would build from an index file.
extern const char inspectCasksUsage[];
CommandOutcome inspectCasks(const QStringList &arguments);
