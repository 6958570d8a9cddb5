#include "feeds/FeedsLog.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcFeeds, "com.tidalsparrow.quillmoss.feeds", QtInfoMsg)

} // namespace quillmoss
