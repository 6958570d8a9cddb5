#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The history entries and history.json: "com.tidalsparrow.quillmoss.history".
Q_DECLARE_LOGGING_CATEGORY(lcHistory)

} // namespace quillmoss
