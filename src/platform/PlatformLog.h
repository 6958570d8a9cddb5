#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The stand-ins for the system's interfaces, the signature checks and the typed forms of stored
// settings: "com.tidalsparrow.quillmoss.platform".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

} // namespace quillmoss
