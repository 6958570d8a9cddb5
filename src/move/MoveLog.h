#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The move file and the import of another updater's choices: "com.tidalsparrow.quillmoss.move".
Q_DECLARE_LOGGING_CATEGORY(lcMove)

} // namespace quillmoss
