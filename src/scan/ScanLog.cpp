#include "scan/ScanLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcScan, "com.tidalsparrow.quillmoss.scan", QtInfoMsg)

} // namespace quillmoss
