#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect detail ... BUNDLEID`: what the detail sheet says of one checked app.
extern const char inspectDetailUsage[];
CommandOutcome inspectDetail(const QStringList &arguments);
