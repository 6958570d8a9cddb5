#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect history-rows FILE ...`: a history file as the History page lists it.
extern const char inspectHistoryRowsUsage[];
CommandOutcome inspectHistoryRows(const QStringList &arguments);
