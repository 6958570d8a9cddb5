/*
 * Defines the `lcUi` logging category, with debug messages off by default.
 */
#include "ui/foundation/UiLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcUi, "com.tidalsparrow.quillmoss.ui", QtInfoMsg)

} // namespace quillmoss
