#pragma once

#include "installer/InstallRouter.h"
#include "records/RecordEnums.h"

#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

namespace quillmoss {
class Clock;
namespace AppScanner {
class Scanner;
}
} // namespace quillmoss

namespace quillmoss::test {

// The queue's install router played from a script per app id, on the test's clock, so the waits and
// watchdogs around an install can be driven through hours in a moment. An app without a script
// installs nothing and answers nothing; a script that runs out answers nothing.
class ScriptedInstaller final : public InstallRouter
{
public:
    struct Bytes {
        qint64 received;
        qint64 total;
    };
    struct Stage {
        UpdateStage stage;
    };
    // Sleeps on the clock; a cancellation ends it, and the install, with cancelled.
    struct Wait {
        std::chrono::milliseconds duration;
    };
    // Sleeps on the clock whatever the token says, as an install in a step it cannot leave.
    struct IgnoreCancel {
        std::chrono::milliseconds duration;
    };
    // Sets the versions in the Info.plist of the record's bundle, without a word of progress.
    struct WriteVersion {
        QString shortVersion;
        std::optional<QString> buildVersion = std::nullopt;
    };
    // Answers the app as the scanner reads it from the record's bundle now.
    struct ReturnApp {};
    struct Fail {
        UpdateFailure failure;
    };
    using Step = std::variant<Bytes, Stage, Wait, IgnoreCancel, WriteVersion, ReturnApp, Fail>;

    // What one install was asked.
    struct Run {
        AppRecord record;
        InstallOptions options;
        CancelToken cancel;
    };

    // Both must outlive every install started.
    ScriptedInstaller(Clock &clock, const AppScanner::Scanner &scanner);

    void script(const QString &id, QList<Step> steps);

    QCoro::Task<Result<std::optional<InstalledApp>, UpdateFailure>> install(AppRecord record, InstallOptions options,
                                                                            InstallJob job) override;

    // The last install of `id`, when there was one.
    std::optional<Run> lastRun(const QString &id) const;
    bool cancelRequested(const QString &id) const;

private:
    Clock &m_clock;
    const AppScanner::Scanner &m_scanner;
    QMap<QString, QList<Step>> m_scripts;
    QMap<QString, Run> m_runs;
};

} // namespace quillmoss::test
