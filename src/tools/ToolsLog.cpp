#include "tools/ToolsLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcTools, "com.tidalsparrow.quillmoss.tools", QtInfoMsg)

} // namespace quillmoss
