#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect electron FILE|URL [--arm64|--intel]`: reads an Electron update feed.
extern const char inspectElectronUsage[];
CommandOutcome inspectElectron(const QStringList &arguments);
