#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QUrl>

namespace quillmoss {

// The program logs under one subsystem, one category per area; a category's full name is
// "com.tidalsparrow.quillmoss.<area>", so QT_LOGGING_RULES can pick areas out
// ("com.tidalsparrow.quillmoss.updater.debug=true"). Each library declares the categories it
// owns in its own log header (queue/QueueLog.h); an area that several floors log in belongs to
// the lowest of them, so every floor above can reach it.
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

// A category handed to a helper that logs for its caller: the caller's lcFeeds, lcHomebrew...
using LogCategory = const QLoggingCategory &(*)();

// A URL as a log line shows it: without user name, password, query or fragment, which may
// carry tokens.
QString loggedUrl(const QUrl &url);

} // namespace quillmoss
