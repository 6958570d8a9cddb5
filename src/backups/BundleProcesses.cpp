#include "backups/BundleProcesses.h"

#include "core/Clock.h"
#include "platform/ProcessTable.h"

#include <QDir>
#include <QFileInfo>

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
    QList<pid_t> inside;
    const QList<pid_t> ids = table.processIDs();
    for (const pid_t pid : ids) {
        const std::optional<QString> executable = table.executablePath(pid);
        if (executable && executable->startsWith(prefix))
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
