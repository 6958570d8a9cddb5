#pragma once

#include "platform/RunningApps.h"
#include "support/FakeProcessTable.h"

#include <QSet>

namespace quillmoss::test {

// Applications the test starts and quits by identifier.
class FakeRunningApps final : public RunningApps
{
public:
    QSet<QString> running;
    // Empty unless the test starts processes: the applications known by identifier only have
    // none to list, end or open.
    mutable FakeProcessTable table;

    bool isRunning(const QString &bundleIdentifier) const override { return running.contains(bundleIdentifier); }

    QList<RunningApplication> runningApplications() const override { return {}; }
    std::optional<QString> openApplication(const QString &) override { return QStringLiteral("not here"); }
    ProcessTable &processes() const override { return table; }

    // Ends the application and reports it, as the last of its processes going away does.
    void quit(const QString &bundleIdentifier)
    {
        running.remove(bundleIdentifier);
        Q_EMIT terminated(bundleIdentifier);
    }
};

} // namespace quillmoss::test
