#pragma once

#include "platform/ProcessTable.h"
#include "platform/RunningApplication.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace quillmoss {

// The applications running now, by bundle identifier, and the end of each; opening one. Lives
// on the main thread; `terminated` arrives there. The other calls may come from any thread.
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
    // Starts the app at `bundlePath` on its own: the executable its Info.plist names, inside
    // the bundle, detached in a session of its own. Answers why that failed, nothing once it
    // started.
    virtual std::optional<QString> openApplication(const QString &bundlePath) = 0;
    // The table the applications are read from, where each of their processes can be looked at
    // and asked to quit; it lives as long as this.
    virtual ProcessTable &processes() const = 0;

    // The kernel's process table under `procFolder`, looked at every `interval`: a process whose
    // executable lies inside "X.app/Contents/" belongs to bundle X (the outermost one when
    // bundles nest), and X's Info.plist names the application (for runningApplications, the
    // innermost bundle, whose LSUIElement makes it an accessory and LSBackgroundOnly a
    // background-only one). Processes whose executable cannot be read (other users') belong to
    // none. While the table itself cannot be read, every application counts as running and none
    // is reported terminated.
    static std::unique_ptr<RunningApps> processTable(QString procFolder = QStringLiteral("/proc"),
                                                     std::chrono::milliseconds interval = std::chrono::seconds(1));

signals:
    // The last process of the application with this identifier has ended.
    void terminated(const QString &bundleIdentifier);
};

} // namespace quillmoss
