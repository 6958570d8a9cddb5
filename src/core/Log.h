#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QUrl>

namespace quillmoss {

// The program logs under one subsystem, one category per area; a category's full name is
// "com.tidalsparrow.quillmoss.<area>", so QT_LOGGING_RULES can pick areas out
// ("com.tidalsparrow.quillmoss.updater.debug=true").
//
// Levels:
//   error    (a failure)                      qCCritical(lcUpdater) << ...
//   warning  (a failure that becomes an empty qCWarning(lcFeeds) << ...
//             answer: logged once, where it is
//             swallowed, with its reason)
//   default  (a decision, a notable event)    qCInfo(lcUpdater) << ...
//   debug    (details for diagnosing)         qCDebug(lcUpdater) << ...
// Debug lines are off unless a rule turns them on; the other levels are on.
//
// Dynamic values are logged as they are (use .noquote() to keep QDebug from quoting texts).
// Never log secrets: passwords, tokens, authorization data. URLs go through loggedUrl.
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
// The areas of the update engine below the ones above.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcRecords)
Q_DECLARE_LOGGING_CATEGORY(lcFeeds)
Q_DECLARE_LOGGING_CATEGORY(lcCatalogs)
Q_DECLARE_LOGGING_CATEGORY(lcDownload)
Q_DECLARE_LOGGING_CATEGORY(lcHistory)
Q_DECLARE_LOGGING_CATEGORY(lcModel)
Q_DECLARE_LOGGING_CATEGORY(lcMove)
// The privileged helper tool, the second program.
Q_DECLARE_LOGGING_CATEGORY(lcHelper)
// The views and their presenters.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// A category handed to a helper that logs for its caller: the caller's lcFeeds, lcHomebrew...
using LogCategory = const QLoggingCategory &(*)();

// A URL as a log line shows it: without user name, password, query or fragment, which may
// carry tokens.
QString loggedUrl(const QUrl &url);

} // namespace quillmoss
