#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The scan's own area of the log: "com.tidalsparrow.quillmoss.scan".
Q_DECLARE_LOGGING_CATEGORY(lcScan)

} // namespace quillmoss
