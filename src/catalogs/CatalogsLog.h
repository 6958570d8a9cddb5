#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The catalogues: the App Store lookups under "com.tidalsparrow.quillmoss.catalogs"; the cask index,
// the local Homebrew and its installer hand-off under "com.tidalsparrow.quillmoss.homebrew", the area
// every Homebrew run shares.
Q_DECLARE_LOGGING_CATEGORY(lcCatalogs)
Q_DECLARE_LOGGING_CATEGORY(lcHomebrew)

} // namespace quillmoss
