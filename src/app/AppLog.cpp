#include "AppLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcApp, "com.tidalsparrow.quillmoss.app", QtInfoMsg)

} // namespace quillmoss
