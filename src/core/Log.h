#pragma once

#include <QLoggingCategory>

namespace quillmoss {

// The program logs under one subsystem, one category per area; a category's full name is
// "com.tidalsparrow.quillmoss.<area>", so QT_LOGGING_RULES can pick areas out
// ("com.tidalsparrow.quillmoss.updater.debug=true").
//
// Levels:
//   error    (a failure)                      qCCritical(lcUpdater) << ...
//   default  (a decision, a notable event)    qCInfo(lcUpdater) << ...
//   debug    (details for diagnosing)         qCDebug(lcUpdater) << ...
// Warning is not used. Debug lines are off unless a rule turns them on; the other levels are on.
//
// Dynamic values are logged as they are (use .noquote() to keep QDebug from quoting texts).
// Never log secrets: passwords, tokens, authorization data.
inline constexpr char logSubsystem[] = "com.tidalsparrow.quillmoss";

Q_DECLARE_LOGGING_CATEGORY(lcQueue)
Q_DECLARE_LOGGING_CATEGORY(lcInstaller)
Q_DECLARE_LOGGING_CATEGORY(lcUpdater)
Q_DECLARE_LOGGING_CATEGORY(lcSelfUpdate)
Q_DECLARE_LOGGING_CATEGORY(lcHomebrew)
Q_DECLARE_LOGGING_CATEGORY(lcTools)
Q_DECLARE_LOGGING_CATEGORY(lcAuthorization)
Q_DECLARE_LOGGING_CATEGORY(lcRollback)
Q_DECLARE_LOGGING_CATEGORY(lcAskpass)

} // namespace quillmoss
