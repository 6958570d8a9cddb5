#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The model's own lines (its state, its hooks): "com.tidalsparrow.quillmoss.model".
Q_DECLARE_LOGGING_CATEGORY(lcModel)

} // namespace quillmoss
