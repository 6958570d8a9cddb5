#include "installer/InstallerLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcAskpass, "com.tidalsparrow.quillmoss.askpass", QtInfoMsg)

} // namespace quillmoss
