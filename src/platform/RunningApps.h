#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace quillmoss {

// The applications running now, by bundle identifier, and the end of each. Lives on the main
// thread; `terminated` arrives there.
class RunningApps : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether a process of the application with this identifier is running now.
    virtual bool isRunning(const QString &bundleIdentifier) const = 0;

    // The kernel's process table under `procFolder`, looked at every `interval`: a process whose
    // executable lies inside "X.app/Contents/" belongs to bundle X (the outermost one when
    // bundles nest), and X's Info.plist names the application. Processes whose executable
    // cannot be read (other users') belong to none. While the table itself cannot be read,
    // every application counts as running and none is reported terminated.
    static std::unique_ptr<RunningApps> processTable(QString procFolder = QStringLiteral("/proc"),
                                                     std::chrono::milliseconds interval = std::chrono::seconds(1));

signals:
    // The last process of the application with this identifier has ended.
    void terminated(const QString &bundleIdentifier);
};

} // namespace quillmoss
