/*
 * Presents another running-applications source with this very process left out, while
 * terminations, openings and the process table pass straight through.
 */
#include "app/OtherRunningApps.h"

#include <unistd.h>

namespace quillmoss {

OtherRunningApps::OtherRunningApps(RunningApps &apps, QObject *parent)
    : RunningApps(parent)
    , m_apps(apps)
{
    connect(&apps, &RunningApps::terminated, this, &RunningApps::terminated);
}

bool OtherRunningApps::isRunning(const QString &bundleIdentifier) const
{
    if (!m_apps.isRunning(bundleIdentifier))
        return false;
    // An unreadable table counts every application as running; so does this.
    if (m_apps.runningApplications().isEmpty())
        return true;
    // The source also counts this process, so the list without it decides: false if this is the
    // only copy, true if a second one runs under another process id.
    const QList<RunningApplication> running = runningApplications();
    return std::any_of(running.begin(), running.end(), [&](const RunningApplication &application) {
        return application.bundleIdentifier == bundleIdentifier;
    });
}

QList<RunningApplication> OtherRunningApps::runningApplications() const
{
    QList<RunningApplication> others = m_apps.runningApplications();
    const pid_t self = ::getpid();
    // Matched by process id, since another copy shares the bundle identifier.
    others.removeIf([self](const RunningApplication &application) { return application.processIdentifier == self; });
    return others;
}

std::optional<QString> OtherRunningApps::openApplication(const QString &bundlePath)
{
    return m_apps.openApplication(bundlePath);
}

ProcessTable &OtherRunningApps::processes() const
{
    return m_apps.processes();
}

} // namespace quillmoss
