#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect move-file read FILE [--installed IDS] [--taps TAPS]`: a move file as the
// import reads it, with each app's route on a Mac that has the given apps and its tools judged
// with the given taps; `move-file export ...` writes one.
extern const char inspectMoveFileUsage[];
CommandOutcome inspectMoveFile(const QStringList &arguments);
// Run before the application is made: the export needs a GUI one to draw icons.
void prepareMoveFile(const QStringList &arguments);
