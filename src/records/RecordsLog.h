#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The shared records, the scan of the application folders and what is kept of each app:
// "com.tidalsparrow.quillmoss.records".
Q_DECLARE_LOGGING_CATEGORY(lcRecords)

} // namespace quillmoss
