#include "move/MoveLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcMove, "com.tidalsparrow.quillmoss.move", QtInfoMsg)

} // namespace quillmoss
