#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace quillmoss {

// The environment an update's brew runs with: `ours` (not a login shell's) without
// Homebrew's own updating, hints and questions, with Homebrew's folders first on a PATH that
// lacks them, and SUDO_ASKPASS pointing at `askpassScript` or, without one, removed so that
// an inherited one is never used.
QProcessEnvironment brewEnvironment(QProcessEnvironment ours, const std::optional<QString> &askpassScript);

} // namespace quillmoss
