/*
 * Defines the category; by default its debug messages are off.
 */
#include "platform/PlatformLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcPlatform, "com.tidalsparrow.quillmoss.platform", QtInfoMsg)

} // namespace quillmoss
