#pragma once

#include "tools/ToolManagerID.h"
#include "tools/ToolUpdate.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quillmoss {

// One short text for the user about a failed run of a manager, from its combined output:
// Homebrew busy, pnpm not set up, a folder it can't write, a download that failed, the tool's
// own error line, or that it couldn't update `subject` ("global packages", "tools", or the
// tool's name). An error line is shown as the tool wrote it, with the user name and password
// of any address in it hidden.
QString failureText(QStringView output, ToolManagerID manager, const QString &subject);

// The Terminal command a row offers when npm keeps its global packages where only an
// administrator can write: "sudo npm install -g NAME@VERSION". Only for an npm row whose
// failure text is that very explanation, and only for a name and version that are plainly
// a package name and a version.
std::optional<QString> npmAdminCommand(const ToolUpdate &update, const QString &shownFailure);

} // namespace quillmoss
