#include "support/FakeProcessTable.h"

namespace quillmoss::test {

void FakeProcessTable::start(pid_t pid, const QString &executable)
{
    std::lock_guard guard(m_mutex);
    m_processes.insert(pid, executable);
}

void FakeProcessTable::end(pid_t pid)
{
    std::lock_guard guard(m_mutex);
    m_processes.remove(pid);
}

int FakeProcessTable::listings() const
{
    std::lock_guard guard(m_mutex);
    return m_listings;
}

std::optional<QList<ProcessExecutable>> FakeProcessTable::processes() const
{
    std::lock_guard guard(m_mutex);
    ++m_listings;
    QList<ProcessExecutable> listed;
    for (auto it = m_processes.cbegin(); it != m_processes.cend(); ++it)
        listed.append({it.key(), it.value()});
    return listed;
}

bool FakeProcessTable::isAlive(pid_t pid) const
{
    std::lock_guard guard(m_mutex);
    return m_processes.contains(pid);
}

bool FakeProcessTable::isTerminated(pid_t pid) const
{
    return !isAlive(pid);
}

bool FakeProcessTable::terminate(pid_t pid)
{
    std::lock_guard guard(m_mutex);
    return m_processes.remove(pid) > 0;
}

} // namespace quillmoss::test
