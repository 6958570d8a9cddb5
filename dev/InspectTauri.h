#pragma once

#include <QStringList>

// `quillmoss-inspect tauri --installed VERSION URL...`: asks Tauri update endpoints.
extern const char inspectTauriUsage[];
int inspectTauri(const QStringList &arguments);
