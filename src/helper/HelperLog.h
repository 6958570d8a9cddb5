#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The privileged helper tool, the second program: "com.tidalsparrow.quillmoss.helper".
Q_DECLARE_LOGGING_CATEGORY(lcHelper)

} // namespace quillmoss
