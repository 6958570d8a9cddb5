/*
 * Defines two logging categories whose debug messages are off by default.
 */
#include "AppLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcApp, "com.tidalsparrow.quillmoss.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSelfUpdate, "com.tidalsparrow.quillmoss.self-update", QtInfoMsg)

} // namespace quillmoss
