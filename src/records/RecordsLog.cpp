#include "records/RecordsLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcRecords, "com.tidalsparrow.quillmoss.records", QtInfoMsg)

} // namespace quillmoss
