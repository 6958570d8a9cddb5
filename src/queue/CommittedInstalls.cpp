#include "queue/CommittedInstalls.h"

namespace quillmoss {

CommittedInstalls::Job CommittedInstalls::open(const QString &id)
{
    std::lock_guard lock(m_mutex);
    const Job job = ++m_last;
    m_open.insert(id, job);
    m_ids.remove(id);
    return job;
}

void CommittedInstalls::commit(const QString &id, Job job)
{
    std::lock_guard lock(m_mutex);
    const auto open = m_open.constFind(id);
    if (open != m_open.cend() && *open == job)
        m_ids.insert(id);
}

bool CommittedInstalls::close(const QString &id, Job job)
{
    std::lock_guard lock(m_mutex);
    const auto open = m_open.constFind(id);
    if (open == m_open.cend() || *open != job)
        return false;
    m_open.erase(open);
    return m_ids.remove(id);
}

bool CommittedInstalls::contains(const QString &id) const
{
    std::lock_guard lock(m_mutex);
    return m_ids.contains(id);
}

} // namespace quillmoss
