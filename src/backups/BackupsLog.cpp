#include "backups/BackupsLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcRollback, "com.tidalsparrow.quillmoss.rollback", QtInfoMsg)

} // namespace quillmoss
