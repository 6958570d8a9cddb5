#pragma once

#include <QString>

#include <optional>

namespace quillmoss {
class SystemPaths;
}

namespace quillmoss::HomebrewFolder {

// The account that owns the Homebrew folder the brew at `brewPath` belongs to
// (/opt/homebrew, else /usr/local/Homebrew, under the system root of `paths`).
std::optional<QString> owner(const QString &brewPath, const SystemPaths &paths);

} // namespace quillmoss::HomebrewFolder
