/*
 * Defines the model's logging category, which drops debug lines by default.
 */
#include "model/ModelLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcModel, "com.tidalsparrow.quillmoss.model", QtInfoMsg)

} // namespace quillmoss
