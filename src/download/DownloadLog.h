#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The direct-download install under "com.tidalsparrow.quillmoss.download". What both install paths
// stand on logs in the areas the installer reads: a call to the privileged helper under
// "com.tidalsparrow.quillmoss.installer", the helper's own installation under
// "com.tidalsparrow.quillmoss.authorization".
Q_DECLARE_LOGGING_CATEGORY(lcDownload)
Q_DECLARE_LOGGING_CATEGORY(lcInstaller)
Q_DECLARE_LOGGING_CATEGORY(lcAuthorization)

} // namespace quillmoss
