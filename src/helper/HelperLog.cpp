/*
 * Defines the helper's log category, with debug messages off by default.
 */
#include "helper/HelperLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcHelper, "com.tidalsparrow.quillmoss.helper", QtInfoMsg)

} // namespace quillmoss
