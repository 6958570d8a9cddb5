#include "catalogs/CatalogsLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcCatalogs, "com.tidalsparrow.quillmoss.catalogs", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHomebrew, "com.tidalsparrow.quillmoss.homebrew", QtInfoMsg)

} // namespace quillmoss
