/*
 * Turns a finished job's result into one line of the queue log. The outcome variant is mapped to a
 * text and a flag that tells whether the ending counts as a failure; the flag picks the log level,
 * and the result's reason and detail codes are appended when there is a reason.
 */
#include "queue/JobEndLog.h"

#include "core/RawEnum.h"
#include "queue/QueueLog.h"

#include <type_traits>

namespace quillmoss {

namespace {

struct Ending {
    // Set for `Failed`, `Missing` and `NeedsPermission`; a cancel or an ending that had nothing to
    // install stays at the info level.
    bool failed = false;
    QString text;
};

Ending ending(const JobResult::Outcome &outcome)
{
    return std::visit(
        [](const auto &value) -> Ending {
            using T = std::decay_t<decltype(value)>;
            // The last branch takes whatever is not named above it and reads `value.reason`, so a
            // new outcome without that member fails to compile here, while one that has it would
            // be logged as left to another manager.
            if constexpr (std::is_same_v<T, JobResult::Updated>)
                return {false, QStringLiteral("updated to %1").arg(value.app.shortVersion)};
            else if constexpr (std::is_same_v<T, JobResult::UpdatedItself>)
                return {false, QStringLiteral("the app updated itself to %1").arg(value.app.shortVersion)};
            else if constexpr (std::is_same_v<T, JobResult::Failed>)
                return {true, QStringLiteral("failed: %1").arg(value.message)};
            else if constexpr (std::is_same_v<T, JobResult::AlreadyCurrent>)
                return {false, QStringLiteral("already at %1, nothing installed").arg(value.app.shortVersion)};
            else if constexpr (std::is_same_v<T, JobResult::SeparateApp>)
                return {false, QStringLiteral("the release installs as a separate app, nothing installed")};
            else if constexpr (std::is_same_v<T, JobResult::SameAsInstalled>)
                return {false,
                        QStringLiteral("Homebrew's release is the installed version %1").arg(value.app.shortVersion)};
            else if constexpr (std::is_same_v<T, JobResult::Missing>)
                return {true, QStringLiteral("the app is no longer installed")};
            else if constexpr (std::is_same_v<T, JobResult::NeedsPermission>)
                return {true, QStringLiteral("the system did not allow the app to be changed")};
            else if constexpr (std::is_same_v<T, JobResult::Cancelled>)
                return {false, QStringLiteral("cancelled")};
            else
                return {false, QStringLiteral("left to another manager (%1)").arg(rawValue(value.reason))};
        },
        outcome);
}

} // namespace

void logJobEnd(const JobResult &result)
{
    const Ending end = ending(result.outcome);
    QString line = QStringLiteral("Queue finished %1: %2").arg(result.appName, end.text);
    // The detail is written only behind a reason: `offline` alone gives ` reason=offline`, with a
    // detail `x` it gives ` reason=offline/x`.
    if (result.failureReason)
        line += QStringLiteral(" reason=") + *result.failureReason
                + (result.failureDetail ? u'/' + *result.failureDetail : QString());
    if (end.failed)
        qCWarning(lcQueue).noquote() << line;
    else
        qCInfo(lcQueue).noquote() << line;
}

} // namespace quillmoss
