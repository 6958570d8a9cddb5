#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect install ...`: the update check of a Mac (or of the sample Mac against its
// own feed server), then the install of one app's update as the queue asks for it, printed as
// what came of it.
extern const char inspectInstallUsage[];
CommandOutcome inspectInstall(const QStringList &arguments);
