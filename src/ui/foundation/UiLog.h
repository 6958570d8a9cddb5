#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The views and their presenters: "com.tidalsparrow.quillmoss.ui".
Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace quillmoss
