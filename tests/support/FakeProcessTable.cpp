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

QList<pid_t> FakeProcessTable::processIDs() const
{
    std::lock_guard guard(m_mutex);
    ++m_listings;
    return m_processes.keys();
}

std::optional<QString> FakeProcessTable::executablePath(pid_t pid) const
{
    std::lock_guard guard(m_mutex);
    const auto found = m_processes.constFind(pid);
    if (found == m_processes.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace quillmoss::test
