/*
 * Finds the running processes that belong to an app bundle, and quits, sweeps or relaunches them.
 * Lookups compare resolved paths, so a link to the bundle and its real location count as the same
 * place. quitApp signals the matching applications, polls until they are gone or the time is up,
 * and then calls killLeftoverProcesses for whatever else still runs from the bundle. An app counts
 * as gone through isGone, which asks the process table anew each time.
 */
#include "download/SparkleInstallRunningApps.h"

#include "core/Clock.h"
#include "download/DownloadLog.h"
#include "platform/ProcessTable.h"
#include "platform/RunningApps.h"
#include "platform/WindowList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace quillmoss::SparkleInstall {

namespace {

using namespace std::chrono_literals;

// One limit for all instances together, not one for each: 60 s at a poll every 100 ms gives at
// most about 600 rounds.
constexpr auto quitLimit = 60s;
constexpr auto quitPollInterval = 100ms;
// Applies to width and height alike, so a window of 300 by 99 does not count as visible.
constexpr double smallestWindow = 100;

// The path made absolute and clean, with the links in the part that exists resolved.
QString resolvedPath(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    std::error_code error;
    // The part of the path that does not exist is kept as written, so a bundle that has been
    // removed still gets a usable path. On macOS "/tmp/Foo.app" becomes "/private/tmp/Foo.app".
    // With the error argument, a failed lookup falls back to the clean path below instead of
    // throwing.
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::path(QFile::encodeName(clean).toStdString()), error);
    if (error)
        return clean;
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(resolved.native())));
}

// The added slash keeps neighbours apart: "/Applications/Foo.app2/x" is not inside
// "/Applications/Foo.app". The bundle path itself is not inside either, so callers that want it
// compare for equality.
bool isInside(const QString &path, const QString &bundlePath)
{
    return path.startsWith(bundlePath + u'/');
}

// The bundle's resolved path; empty when `bundle` names no local file.
QString resolvedBundlePath(const QUrl &bundle)
{
    if (!bundle.isLocalFile() || bundle.toLocalFile().isEmpty())
        return QString();
    return resolvedPath(bundle.toLocalFile());
}

// runningApplicationMatches with the bundle's path resolved once by the caller, since resolving
// walks the file system and a lookup compares it with every running application. Without a
// bundle nothing matches: never the working folder instead.
bool matchesResolved(const RunningApplication &application, const QString &bundlePath)
{
    if (bundlePath.isEmpty())
        return false;
    // An app nested in the bundle counts too, such as "Foo.app/Contents/Helpers/Bar.app" for
    // "Foo.app".
    if (application.bundlePath) {
        const QString applicationBundle = resolvedPath(*application.bundlePath);
        if (applicationBundle == bundlePath || isInside(applicationBundle, bundlePath))
            return true;
    }
    // Also reached when the application reports a bundle elsewhere or none at all; its executable
    // alone can then tie it to this bundle.
    return application.executablePath && isInside(resolvedPath(*application.executablePath), bundlePath);
}

// Either sign is enough: a process marked as terminated counts as gone even if it still looks
// alive.
bool isGone(const RunningApps &apps, pid_t pid)
{
    const ProcessTable &table = apps.processes();
    return table.isTerminated(pid) || !table.isAlive(pid);
}

QList<RunningApplication> matching(const RunningApps &apps, const QUrl &bundle)
{
    const QString bundlePath = resolvedBundlePath(bundle);
    QList<RunningApplication> found;
    if (bundlePath.isEmpty())
        return found;
    for (const RunningApplication &application : apps.runningApplications()) {
        if (matchesResolved(application, bundlePath))
            found.append(application);
    }
    return found;
}

} // namespace

bool runningApplicationMatches(const RunningApplication &application, const QUrl &bundle)
{
    return matchesResolved(application, resolvedBundlePath(bundle));
}

bool isAppRunning(const QUrl &bundle, const RunningApps &apps)
{
    for (const RunningApplication &application : matching(apps, bundle)) {
        // Background processes with the prohibited policy do not make the app count as running,
        // and quitApp does not wait for them either.
        if (application.activationPolicy != ActivationPolicy::prohibited
            && !isGone(apps, application.processIdentifier))
            return true;
    }
    return false;
}

bool hasVisibleWindow(const QUrl &bundle, const RunningApps &apps, const WindowList &windows)
{
    QList<pid_t> owners;
    for (const RunningApplication &application : matching(apps, bundle)) {
        // Stricter than isAppRunning: only applications with the regular policy are asked about
        // windows.
        if (application.activationPolicy == ActivationPolicy::regular && !isGone(apps, application.processIdentifier))
            owners.append(application.processIdentifier);
    }
    if (owners.isEmpty())
        return false;
    const std::optional<QList<WindowList::Window>> onScreen = windows.onScreenWindows(owners);
    // A window list that cannot be read counts as no visible window.
    if (!onScreen)
        return false;
    for (const WindowList::Window &window : *onScreen) {
        if (owners.contains(window.owner) && window.layer == 0 && window.width >= smallestWindow
            && window.height >= smallestWindow)
            return true;
    }
    return false;
}

QCoro::Task<Result<void, QuitError>> quitApp(AppProcesses processes, QUrl bundle, std::optional<QString> displayName,
                                             CancelToken cancel)
{
    if (cancel.stop_requested())
        co_return fail(QuitError(CancellationError{}));
    // The list is fixed here. An instance started later is not waited for, though the sweep at the
    // end signals it if it runs from the bundle. With no instances the first poll ends the loop
    // without sleeping, and the sweep still runs.
    QList<pid_t> instances;
    for (const RunningApplication &application : matching(processes.apps, bundle)) {
        if (application.activationPolicy != ActivationPolicy::prohibited)
            instances.append(application.processIdentifier);
    }
    // All are signalled before the wait begins, so they shut down side by side within the one
    // limit.
    for (const pid_t pid : std::as_const(instances))
        processes.apps.processes().terminate(pid);

    auto allGone = [&] {
        for (const pid_t pid : std::as_const(instances)) {
            if (!isGone(processes.apps, pid))
                return false;
        }
        return true;
    };
    // A monotonic clock, so a change of the system time neither shortens nor stretches the wait.
    const auto deadline = processes.clock.monotonicNow() + quitLimit;
    while (processes.clock.monotonicNow() < deadline) {
        if (allGone())
            break;
        const bool slept = co_await processes.clock.sleepFor(quitPollInterval, cancel);
        // A user who called the update off is not kept waiting, and nothing more is signalled.
        if (!slept || cancel.stop_requested())
            co_return fail(QuitError(CancellationError{}));
    }
    // Asked once more because the loop can end on the deadline right after a sleep in which the
    // last instance quit.
    if (!allGone()) {
        // Falls back to the bundle's file name without its last suffix: "Foo 2.1.app" gives "Foo
        // 2.1".
        const QString name = displayName.value_or(QFileInfo(bundle.toLocalFile()).completeBaseName());
        co_return fail(QuitError(Failure::appStillRunning(name)));
    }
    // Comes after the wait, so helpers are not signalled while their app is still shutting down.
    // The swept processes themselves are not waited for.
    killLeftoverProcesses(bundle, processes.apps);
    co_return {};
}

void killLeftoverProcesses(const QUrl &bundle, RunningApps &apps)
{
    // Without a bundle there is nothing to sweep: never the working folder instead.
    const QString path = resolvedBundlePath(bundle);
    if (path.isEmpty())
        return;
    ProcessTable &table = apps.processes();
    const std::optional<QList<ProcessExecutable>> listed = table.processes();
    if (!listed)
        return;
    // This program may itself run from inside the bundle, so it must leave itself out.
    const pid_t self = ::getpid();
    // Goes through the whole process table, so it also reaches helpers that are not listed as
    // running applications.
    for (const ProcessExecutable &process : *listed) {
        if (process.processIdentifier != self && isInside(process.executablePath, path))
            table.terminate(process.processIdentifier);
    }
}

void relaunchApp(const QUrl &bundle, RunningApps &apps)
{
    const QString path = bundle.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    // Relaunching reports no result to the caller: a missing bundle or a failed launch is only
    // logged.
    if (!QFileInfo::exists(path)) {
        qCCritical(lcDownload).noquote() << QStringLiteral("Cannot relaunch missing app at %1").arg(path);
        return;
    }
    qCInfo(lcDownload).noquote() << QStringLiteral("Relaunching updated app %1").arg(name);
    if (const std::optional<QString> error = apps.openApplication(path))
        qCCritical(lcDownload).noquote() << QStringLiteral("Relaunch failed for %1: %2").arg(name, *error);
}

} // namespace quillmoss::SparkleInstall
