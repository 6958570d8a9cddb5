#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect report-payload --sample ID …`: the problem report's request for one app of
// the sample Mac, as the report sheet would send it.
extern const char inspectReportPayloadUsage[];
CommandOutcome inspectReportPayload(const QStringList &arguments);
// The sample Mac's wiring draws on the GUI application.
void prepareReportPayload(const QStringList &arguments);
