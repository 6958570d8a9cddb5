#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The update queue and its workers, automatic updates and the result report, and a rollback's
// install that did not verify: "com.tidalsparrow.quillmoss.queue".
Q_DECLARE_LOGGING_CATEGORY(lcQueue)

} // namespace quillmoss
