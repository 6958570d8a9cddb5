#include "records/DisplayNameCache.h"

namespace quillmoss {

std::optional<std::optional<QString>> DisplayNameCache::find(const QString &key) const
{
    const std::lock_guard guard(m_lock);
    const auto found = m_names.constFind(key);
    if (found == m_names.cend())
        return std::nullopt;
    return *found;
}

void DisplayNameCache::store(const QString &key, std::optional<QString> name)
{
    const std::lock_guard guard(m_lock);
    m_names.insert(key, std::move(name));
}

DisplayNameCache &DisplayNameCache::shared()
{
    static DisplayNameCache cache;
    return cache;
}

} // namespace quillmoss
