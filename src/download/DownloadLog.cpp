#include "download/DownloadLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcDownload, "com.tidalsparrow.quillmoss.download", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInstaller, "com.tidalsparrow.quillmoss.installer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAuthorization, "com.tidalsparrow.quillmoss.authorization", QtInfoMsg)

} // namespace quillmoss
