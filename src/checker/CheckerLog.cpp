#include "checker/CheckerLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcUpdater, "com.tidalsparrow.quillmoss.updater", QtInfoMsg)

} // namespace quillmoss
