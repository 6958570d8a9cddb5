#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect backups groups ...`: the Backups page's groups of a store (its usage is
// the backups command's).
CommandOutcome inspectBackupGroups(const QStringList &arguments);
