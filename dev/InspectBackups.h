#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect backups ...`: the backup store's checks on folders given by hand.
extern const char inspectBackupsUsage[];
CommandOutcome inspectBackups(const QStringList &arguments);
