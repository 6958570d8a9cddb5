#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The command-line tools and their tool center: "com.tidalsparrow.quillmoss.tools".
Q_DECLARE_LOGGING_CATEGORY(lcTools)

} // namespace quillmoss
