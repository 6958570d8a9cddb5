#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss {

class SystemPaths;

// The Launch Services registration tool, run only where one is installed: its path from the
// tool table when an executable file is there, so a system without it registers nothing.
// A registration never decides anything for its caller, so a failure is only logged, here.
class LaunchServices
{
public:
    explicit LaunchServices(const SystemPaths &paths);

    bool isPresent() const { return !m_tool.isEmpty(); }

    // "-f": reads the bundle again. Waited for, a minute at most. Main thread.
    QCoro::Task<void> registerBundle(QString bundle) const;
    // "-u": forgets the bundle. Waited for, a minute at most. Main thread.
    QCoro::Task<void> unregisterBundle(QString bundle) const;
    // registerBundle started and not waited for.
    void registerBundleDetached(const QString &bundle) const;

private:
    QCoro::Task<void> run(QString option, QString bundle) const;

    QString m_tool;
};

} // namespace quillmoss
