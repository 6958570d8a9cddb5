#include "queue/QueueLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcQueue, "com.tidalsparrow.quillmoss.queue", QtInfoMsg)

} // namespace quillmoss
