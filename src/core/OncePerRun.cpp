#include "core/OncePerRun.h"

namespace quillmoss {

bool OncePerRun::first(const QString &condition)
{
    const std::lock_guard lock(m_mutex);
    if (m_seen.contains(condition))
        return false;
    m_seen.insert(condition);
    return true;
}

} // namespace quillmoss
