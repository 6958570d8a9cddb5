#include "platform/RunningApps.h"

#include "core/Log.h"
#include "platform/BundleInfoCache.h"
#include "platform/ProcFolder.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <optional>

#include <signal.h>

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

// Contents/MacOS/<CFBundleExecutable>; nothing when the name is missing or is not a plain
// file name (one that climbs out of Contents/MacOS would run another program).
std::optional<QString> bundleExecutable(const QString &bundle)
{
    const std::optional<PropertyValue> info = PropertyList::readFile(bundle + QStringLiteral("/Contents/Info.plist"));
    const auto dictionary = info ? info->asDictionary() : std::nullopt;
    if (!dictionary)
        return std::nullopt;
    const auto found = dictionary->constFind(QStringLiteral("CFBundleExecutable"));
    const std::optional<QString> name = found == dictionary->cend() ? std::nullopt : found->asString();
    if (!name || name->isEmpty() || name->contains(u'/') || name->contains(QChar(0)) || *name == u"." || *name == u"..")
        return std::nullopt;
    return bundle + QStringLiteral("/Contents/MacOS/") + *name;
}

class ProcessTableApps final : public RunningApps
{
public:
    ProcessTableApps(QString procFolder, std::chrono::milliseconds interval)
        : m_folder(std::move(procFolder))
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
        const std::optional<QList<ProcessExecutable>> processes = processExecutables();
        if (!processes)
            return applications;
        for (const ProcessExecutable &process : *processes) {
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

    bool isTerminated(pid_t pid) const override
    {
        const std::optional<char> state = m_folder.state(pid);
        return !state || *state == 'Z';
    }

    bool terminate(pid_t pid) override { return pid > 0 && ::kill(pid, SIGTERM) == 0; }

    std::optional<QList<ProcessExecutable>> processExecutables() const override
    {
        const std::optional<QList<pid_t>> ids = m_folder.processIDs();
        if (!ids) {
            warnUnreadable();
            return std::nullopt;
        }
        QList<ProcessExecutable> processes;
        for (const pid_t pid : *ids) {
            if (std::optional<QString> executable = m_folder.executable(pid))
                processes.append({pid, std::move(*executable)});
        }
        return processes;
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
        const std::optional<QList<ProcessExecutable>> processes = processExecutables();
        if (!processes)
            return std::nullopt;
        QSet<QString> running;
        for (const ProcessExecutable &process : *processes) {
            const std::optional<QString> bundle = outermostBundle(process.executablePath);
            const QString identifier = bundle ? m_bundles.read(*bundle).identifier : QString();
            if (!identifier.isEmpty())
                running.insert(identifier);
        }
        return running;
    }

    void warnUnreadable() const
    {
        if (!m_warned.exchange(true))
            qCWarning(lcPlatform).noquote()
                << "Cannot read the process table" << m_folder.path() << "- every application counts as running";
    }

    const ProcFolder m_folder;
    QTimer m_timer;
    std::optional<QSet<QString>> m_last;
    BundleInfoCache m_bundles;
    mutable std::atomic<bool> m_warned{false};
};

} // namespace

bool RunningApps::isAlive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

std::unique_ptr<RunningApps> RunningApps::processTable(QString procFolder, std::chrono::milliseconds interval)
{
    return std::make_unique<ProcessTableApps>(std::move(procFolder), interval);
}

} // namespace quillmoss
