#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect move-file export --sample DIR OUT` (or --system-root DIR --home DIR): the
// export of a Mac's apps as the move centre writes it, saved at OUT.
CommandOutcome inspectMoveExport(const QStringList &arguments);
