#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The update feeds and the sources list: "com.tidalsparrow.quillmoss.feeds".
Q_DECLARE_LOGGING_CATEGORY(lcFeeds)

} // namespace quillmoss
