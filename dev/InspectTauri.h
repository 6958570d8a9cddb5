#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect tauri --installed VERSION URL...`: asks Tauri update endpoints.
extern const char inspectTauriUsage[];
CommandOutcome inspectTauri(const QStringList &arguments);

// `quillmoss-inspect tauri-file FILE --installed VERSION`: reads a Tauri update manifest from a
// file and the update the check would build from it.
extern const char inspectTauriFileUsage[];
CommandOutcome inspectTauriFile(const QStringList &arguments);
