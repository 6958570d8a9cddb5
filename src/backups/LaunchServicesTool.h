#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss {

class SystemPaths;

// The Launch Services registration tool, run only where one is installed: its path from the
// tool table when an executable file is there, so a system without it registers nothing.
class LaunchServicesTool
{
public:
    explicit LaunchServicesTool(const SystemPaths &paths);

    bool isPresent() const { return !m_tool.isEmpty(); }

    // "-f": reads the bundle again. Started and not waited for; a failure to start is ignored.
    void registerBundle(const QString &bundle) const;
    // "-u": forgets the bundle. Waited for; its failure is ignored. Main thread.
    QCoro::Task<void> unregisterBundle(QString bundle) const;

private:
    QString m_tool;
};

} // namespace quillmoss
