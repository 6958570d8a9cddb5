#pragma once

#include "platform/RunningApps.h"

namespace quillmoss {

// The running applications without this process: an install over the program's own bundle
// must neither ask the program to quit nor wait for it, since the program quits by itself
// once the new copy is in place.
class OtherRunningApps final : public RunningApps
{
public:
    // `apps` must outlive it.
    explicit OtherRunningApps(RunningApps &apps, QObject *parent = nullptr);

    bool isRunning(const QString &bundleIdentifier) const override;
    QList<RunningApplication> runningApplications() const override;
    std::optional<QString> openApplication(const QString &bundlePath) override;
    ProcessTable &processes() const override;

private:
    RunningApps &m_apps;
};

} // namespace quillmoss
