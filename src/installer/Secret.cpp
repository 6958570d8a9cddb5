#include "installer/Secret.h"

#include <algorithm>
#include <cstring>

#include <string.h>

namespace quillmoss {

Secret::Secret(std::span<const char> bytes)
    : m_storage(new char[std::max<std::size_t>(bytes.size(), 1)])
    , m_count(bytes.size())
{
    if (!bytes.empty())
        std::memcpy(m_storage, bytes.data(), bytes.size());
}

Secret::~Secret()
{
    wipe();
}

void Secret::wipe()
{
    std::lock_guard lock(m_mutex);
    if (!m_storage)
        return;
    // explicit_bzero is never dropped as a store to memory about to be freed.
    ::explicit_bzero(m_storage, std::max<std::size_t>(m_count, 1));
    delete[] m_storage;
    m_storage = nullptr;
    m_count = 0;
}

bool Secret::isWiped() const
{
    std::lock_guard lock(m_mutex);
    return m_storage == nullptr;
}

std::size_t Secret::size() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

} // namespace quillmoss
