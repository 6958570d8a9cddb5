#include "backups/BundleProcesses.h"

#include "core/Clock.h"
#include "platform/ProcessTable.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace quillmoss {

namespace {

constexpr std::chrono::milliseconds pollInterval{250};

} // namespace

QList<pid_t> processesInsideBundle(const QString &appPath, const ProcessTable &table)
{
    QString bundle = QFileInfo(appPath).canonicalFilePath();
    if (bundle.isEmpty())
        bundle = QDir::cleanPath(appPath);
    const QString prefix = bundle + u'/';
    const std::optional<QList<ProcessExecutable>> listed = table.processes();
    if (!listed)
        return {};
    const pid_t self = ::getpid();
    QList<pid_t> inside;
    for (const ProcessExecutable &process : *listed) {
        const pid_t pid = process.processIdentifier;
        if (pid > 0 && pid != self && process.executablePath.startsWith(prefix) && table.isAlive(pid))
            inside.append(pid);
    }
    return inside;
}

QCoro::Task<bool> waitUntilAppStops(QString appPath, std::chrono::milliseconds limit, const ProcessTable &table,
                                    Clock &clock)
{
    const std::chrono::nanoseconds deadline = clock.monotonicNow() + limit;
    while (true) {
        if (processesInsideBundle(appPath, table).isEmpty())
            co_return true;
        if (clock.monotonicNow() >= deadline)
            co_return false;
        co_await clock.sleepFor(pollInterval);
    }
}

} // namespace quillmoss
