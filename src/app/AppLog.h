#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The program's start-up, its windows and its quitting: "com.tidalsparrow.quillmoss.app".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
// The program's own updater: "com.tidalsparrow.quillmoss.self-update".
Q_DECLARE_LOGGING_CATEGORY(lcSelfUpdate)

} // namespace quillmoss
