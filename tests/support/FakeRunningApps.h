#pragma once

#include "platform/RunningApps.h"

#include <QSet>

namespace quillmoss::test {

// Applications the test starts and quits by identifier.
class FakeRunningApps final : public RunningApps
{
public:
    QSet<QString> running;

    bool isRunning(const QString &bundleIdentifier) const override { return running.contains(bundleIdentifier); }

    // The applications known by identifier only have no processes to list, end or open.
    QList<RunningApplication> runningApplications() const override { return {}; }
    bool isTerminated(pid_t) const override { return true; }
    bool terminate(pid_t) override { return false; }
    std::optional<QList<ProcessExecutable>> processExecutables() const override { return QList<ProcessExecutable>(); }
    std::optional<QString> openApplication(const QString &) override { return QStringLiteral("not here"); }

    // Ends the application and reports it, as the last of its processes going away does.
    void quit(const QString &bundleIdentifier)
    {
        running.remove(bundleIdentifier);
        Q_EMIT terminated(bundleIdentifier);
    }
};

} // namespace quillmoss::test
