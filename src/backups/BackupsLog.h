#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The backup store and everything that puts a kept version or its data back, here and in the
// floors above: "com.tidalsparrow.quillmoss.rollback".
Q_DECLARE_LOGGING_CATEGORY(lcRollback)

} // namespace quillmoss
