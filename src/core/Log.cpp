#include "core/Log.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcQueue, "com.tidalsparrow.quillmoss.queue", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInstaller, "com.tidalsparrow.quillmoss.installer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdater, "com.tidalsparrow.quillmoss.updater", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSelfUpdate, "com.tidalsparrow.quillmoss.self-update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHomebrew, "com.tidalsparrow.quillmoss.homebrew", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTools, "com.tidalsparrow.quillmoss.tools", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAuthorization, "com.tidalsparrow.quillmoss.authorization", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRollback, "com.tidalsparrow.quillmoss.rollback", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAskpass, "com.tidalsparrow.quillmoss.askpass", QtInfoMsg)

} // namespace quillmoss
