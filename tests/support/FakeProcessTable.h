#pragma once

#include "platform/ProcessTable.h"

#include <QMap>

#include <mutex>

namespace quillmoss::test {

// Processes the test starts and ends by id, each with the file it runs. A process is alive
// from its start to its end, and quits when asked to. Counts how often the table was listed,
// from whatever thread listed it.
class FakeProcessTable final : public ProcessTable
{
public:
    void start(pid_t pid, const QString &executable);
    void end(pid_t pid);
    int listings() const;

    std::optional<QList<ProcessExecutable>> processes() const override;
    bool isAlive(pid_t pid) const override;
    bool isTerminated(pid_t pid) const override;
    bool terminate(pid_t pid) override;

private:
    mutable std::mutex m_mutex;
    QMap<pid_t, QString> m_processes;
    mutable int m_listings = 0;
};

} // namespace quillmoss::test
