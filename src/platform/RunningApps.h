#pragma once

#include "platform/RunningApplication.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// The applications running now, by bundle identifier, and the end of each; asking one to quit
// and opening one. Lives on the main thread; `terminated` arrives there. The other calls may
// come from any thread.
class RunningApps : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether a process of the application with this identifier is running now.
    virtual bool isRunning(const QString &bundleIdentifier) const = 0;

    // Every process whose executable lies inside an app bundle's Contents folder, as an
    // application of the innermost such bundle, in no particular order. Empty when the process
    // table cannot be read.
    virtual QList<RunningApplication> runningApplications() const = 0;
    // Whether the process has ended: gone, or a zombie that nobody has reaped yet.
    virtual bool isTerminated(pid_t pid) const = 0;
    // Asks the process to quit the ordinary way (SIGTERM), which it may handle or ignore.
    // False when the signal could not be sent.
    virtual bool terminate(pid_t pid) = 0;
    // Every process and the file it runs (those whose executable cannot be read are left out);
    // nothing when the process table cannot be read.
    virtual std::optional<QList<ProcessExecutable>> processExecutables() const = 0;
    // Starts the app at `bundlePath` on its own: Contents/MacOS/<CFBundleExecutable>, detached
    // in a session of its own. Answers why that failed, nothing once it started.
    virtual std::optional<QString> openApplication(const QString &bundlePath) = 0;

    // Whether the process is there: it answers a signal-0 probe, or refuses one for any reason
    // but its absence.
    static bool isAlive(pid_t pid);

    // The kernel's process table under `procFolder`, looked at every `interval`: a process whose
    // executable lies inside "X.app/Contents/" belongs to bundle X (the outermost one when
    // bundles nest), and X's Info.plist names the application (for runningApplications, the
    // innermost bundle, whose LSUIElement makes it an accessory and LSBackgroundOnly a
    // background-only one). Processes whose executable
    // cannot be read (other users') belong to none. While the table itself cannot be read,
    // every application counts as running and none is reported terminated.
    static std::unique_ptr<RunningApps> processTable(QString procFolder = QStringLiteral("/proc"),
                                                     std::chrono::milliseconds interval = std::chrono::seconds(1));

signals:
    // The last process of the application with this identifier has ended.
    void terminated(const QString &bundleIdentifier);
};

} // namespace quillmoss
