#pragma once

#include "platform/ProcessTable.h"

#include <QMap>

#include <mutex>

namespace quillmoss::test {

// Processes the test starts and ends by id, each with the file it runs. Counts how often the
// table was listed, from whatever thread listed it.
class FakeProcessTable final : public ProcessTable
{
public:
    void start(pid_t pid, const QString &executable);
    void end(pid_t pid);
    int listings() const;

    QList<pid_t> processIDs() const override;
    std::optional<QString> executablePath(pid_t pid) const override;

private:
    mutable std::mutex m_mutex;
    QMap<pid_t, QString> m_processes;
    mutable int m_listings = 0;
};

} // namespace quillmoss::test
