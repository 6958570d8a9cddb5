#include "history/HistoryLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcHistory, "com.tidalsparrow.quillmoss.history", QtInfoMsg)

} // namespace quillmoss
