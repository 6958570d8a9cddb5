#include "platform/RunningApps.h"

#include "platform/BundleExecutable.h"
#include "platform/BundleInfoCache.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace quillmoss {

namespace {

const QString contentsMarker = QStringLiteral(".app/Contents/");

// Where "Name.app/Contents/" begins in `executable`, for each bundle that holds it, outermost
// first; a folder called ".app" is no bundle.
QList<qsizetype> bundleEnds(const QString &executable)
{
    QList<qsizetype> ends;
    for (qsizetype at = executable.indexOf(contentsMarker); at >= 0; at = executable.indexOf(contentsMarker, at + 1)) {
        if (at > 0 && executable.at(at - 1) != u'/')
            ends.append(at + 4);
    }
    return ends;
}

std::optional<QString> outermostBundle(const QString &executable)
{
    const QList<qsizetype> ends = bundleEnds(executable);
    return ends.isEmpty() ? std::nullopt : std::optional(executable.left(ends.first()));
}

std::optional<QString> innermostBundle(const QString &executable)
{
    const QList<qsizetype> ends = bundleEnds(executable);
    return ends.isEmpty() ? std::nullopt : std::optional(executable.left(ends.last()));
}

class ProcessTableApps final : public RunningApps
{
public:
    ProcessTableApps(std::unique_ptr<ProcessTable> processes, std::chrono::milliseconds interval)
        : m_processes(std::move(processes))
    {
        m_last = readTable();
        m_timer.setInterval(interval);
        connect(&m_timer, &QTimer::timeout, this, &ProcessTableApps::poll);
        m_timer.start();
    }

    bool isRunning(const QString &bundleIdentifier) const override
    {
        const std::optional<QSet<QString>> running = readTable();
        // Not knowing counts as running: whatever waits for the app to quit keeps waiting.
        return !running || running->contains(bundleIdentifier);
    }

    QList<RunningApplication> runningApplications() const override
    {
        QList<RunningApplication> applications;
        const std::optional<QList<ProcessExecutable>> listed = m_processes->processes();
        if (!listed)
            return applications;
        for (const ProcessExecutable &process : *listed) {
            const std::optional<QString> bundle = innermostBundle(process.executablePath);
            if (!bundle)
                continue;
            const BundleInfoCache::Info info = m_bundles.read(*bundle);
            applications.append({process.processIdentifier, bundle, process.executablePath,
                                 info.identifier.isEmpty() ? std::nullopt : std::optional(info.identifier),
                                 info.policy});
        }
        return applications;
    }

    std::optional<QString> openApplication(const QString &bundlePath) override
    {
        const std::optional<QString> executable = bundleExecutable(bundlePath);
        if (!executable)
            return QCoreApplication::translate("Quillmoss", "The app doesn’t name a program to run.");
        // Detached: the app outlives this program, in a session of its own, and is reaped by
        // the system rather than by us.
        QProcess process;
        process.setProgram(*executable);
        process.setWorkingDirectory(QStringLiteral("/"));
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (!process.startDetached())
            return process.errorString();
        return std::nullopt;
    }

    ProcessTable &processes() const override { return *m_processes; }

private:
    void poll()
    {
        std::optional<QSet<QString>> running = readTable();
        if (!running)
            return;
        QStringList ended;
        if (m_last) {
            for (const QString &identifier : std::as_const(*m_last)) {
                if (!running->contains(identifier))
                    ended.append(identifier);
            }
        }
        m_last = std::move(running);
        ended.sort();
        for (const QString &identifier : std::as_const(ended))
            Q_EMIT terminated(identifier);
    }

    std::optional<QSet<QString>> readTable() const
    {
        const std::optional<QList<ProcessExecutable>> listed = m_processes->processes();
        if (!listed)
            return std::nullopt;
        QSet<QString> running;
        for (const ProcessExecutable &process : *listed) {
            const std::optional<QString> bundle = outermostBundle(process.executablePath);
            const QString identifier = bundle ? m_bundles.read(*bundle).identifier : QString();
            if (!identifier.isEmpty())
                running.insert(identifier);
        }
        return running;
    }

    const std::unique_ptr<ProcessTable> m_processes;
    QTimer m_timer;
    std::optional<QSet<QString>> m_last;
    BundleInfoCache m_bundles;
};

} // namespace

std::unique_ptr<RunningApps> RunningApps::processTable(QString procFolder, std::chrono::milliseconds interval)
{
    return std::make_unique<ProcessTableApps>(ProcessTable::system(std::move(procFolder)), interval);
}

} // namespace quillmoss
