#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The update queue, its jobs and their results: "com.tidalsparrow.quillmoss.queue".
Q_DECLARE_LOGGING_CATEGORY(lcQueue)

} // namespace quillmoss
