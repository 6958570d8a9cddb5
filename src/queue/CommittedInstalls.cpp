#include "queue/CommittedInstalls.h"

namespace quillmoss {

void CommittedInstalls::insert(const QString &id)
{
    std::lock_guard lock(m_mutex);
    m_ids.insert(id);
}

void CommittedInstalls::remove(const QString &id)
{
    std::lock_guard lock(m_mutex);
    m_ids.remove(id);
}

bool CommittedInstalls::contains(const QString &id) const
{
    std::lock_guard lock(m_mutex);
    return m_ids.contains(id);
}

} // namespace quillmoss
