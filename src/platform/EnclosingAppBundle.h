#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// The app bundle ("/…/X.app") whose "Contents" folder holds `executableFolder`, the innermost
// one when bundles nest; nothing when the folder is not inside a bundle.
std::optional<QString> enclosingAppBundle(const QString &executableFolder);

} // namespace quillmoss
