#pragma once

#include "platform/RunningApps.h"

#include <QSet>

namespace quillmoss::test {

// Applications the test starts and quits by identifier.
class FakeRunningApps final : public RunningApps
{
public:
    QSet<QString> running;

    bool isRunning(const QString &bundleIdentifier) const override { return running.contains(bundleIdentifier); }

    // Ends the application and reports it, as the last of its processes going away does.
    void quit(const QString &bundleIdentifier)
    {
        running.remove(bundleIdentifier);
        Q_EMIT terminated(bundleIdentifier);
    }
};

} // namespace quillmoss::test
