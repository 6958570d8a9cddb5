#pragma once

#include "tools/ToolManagerID.h"

#include <QString>

namespace quillmoss::MoveToolNames {

// Whether a tool name from a move file may be handed to `manager`'s install command. The
// names come from another Mac's file: one that begins with "-" would be read as an option,
// and one with white space or control characters is no package's. npm and pnpm names must be
// a package name, scope allowed ("@scope/name"); uv names a Python package's name; Homebrew
// names may carry their tap ("user/tap/name").
bool isInstallable(ToolManagerID manager, const QString &name);

} // namespace quillmoss::MoveToolNames
