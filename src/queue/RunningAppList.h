#pragma once

#include "platform/RunningApplication.h"

#include <QList>
#include <QUrl>

namespace quillmoss {

class RunningApps;

// The applications running at one moment, listed once and then asked about many apps: whether
// a live, not background-only instance runs from an app's bundle, matched as the direct
// install matches the app it is about to replace.
class RunningAppList
{
public:
    // `apps` must outlive the list; its processes are looked at again for each question.
    explicit RunningAppList(const RunningApps &apps);

    bool runs(const QUrl &bundle) const;

private:
    const RunningApps &m_apps;
    QList<RunningApplication> m_listed;
};

} // namespace quillmoss
