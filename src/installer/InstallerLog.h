#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The askpass server and client of a Homebrew run: "com.tidalsparrow.quillmoss.askpass". The
// installer's own lines go to lcInstaller, which the helper's client below shares.
Q_DECLARE_LOGGING_CATEGORY(lcAskpass)

} // namespace quillmoss
