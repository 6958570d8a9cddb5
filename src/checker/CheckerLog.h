#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The update check of each app, and the leftovers of installs that the program clears at start:
// "com.tidalsparrow.quillmoss.updater".
Q_DECLARE_LOGGING_CATEGORY(lcUpdater)

} // namespace quillmoss
