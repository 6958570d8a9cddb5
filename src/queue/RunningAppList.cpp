#include "queue/RunningAppList.h"

#include "download/SparkleInstallRunningApps.h"
#include "platform/ProcessTable.h"
#include "platform/RunningApps.h"

namespace quillmoss {

RunningAppList::RunningAppList(const RunningApps &apps)
    : m_apps(apps)
    , m_listed(apps.runningApplications())
{}

bool RunningAppList::runs(const QUrl &bundle) const
{
    const ProcessTable &table = m_apps.processes();
    for (const RunningApplication &application : m_listed) {
        if (application.activationPolicy == ActivationPolicy::prohibited
            || !SparkleInstall::runningApplicationMatches(application, bundle))
            continue;
        // Listed a moment ago; it may have ended since.
        const pid_t pid = application.processIdentifier;
        if (!table.isTerminated(pid) && table.isAlive(pid))
            return true;
    }
    return false;
}

} // namespace quillmoss
