#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect appcast ...`: reads an appcast from a file or the network and prints
// its items and the release it offers this Mac.
extern const char inspectAppcastUsage[];
CommandOutcome inspectAppcast(const QStringList &arguments);
