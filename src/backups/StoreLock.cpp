#include "backups/StoreLock.h"

#include <utility>

namespace quillmoss {

StoreLock::WriteHold::WriteHold(WriteHold &&other) noexcept
    : m_lock(std::exchange(other.m_lock, nullptr))
{}

StoreLock::WriteHold &StoreLock::WriteHold::operator=(WriteHold &&other) noexcept
{
    if (this != &other) {
        if (m_lock)
            m_lock->release();
        m_lock = std::exchange(other.m_lock, nullptr);
    }
    return *this;
}

StoreLock::WriteHold::~WriteHold()
{
    if (m_lock)
        m_lock->release();
}

StoreLock &StoreLock::process()
{
    static StoreLock lock;
    return lock;
}

std::optional<StoreLock::WriteHold> StoreLock::holdForWriting()
{
    std::lock_guard guard(m_mutex);
    if (m_moving)
        return std::nullopt;
    ++m_writers;
    return WriteHold(this);
}

bool StoreLock::isMoving() const
{
    std::lock_guard guard(m_mutex);
    return m_moving;
}

bool StoreLock::beginMove()
{
    std::unique_lock guard(m_mutex);
    if (m_moving)
        return false;
    m_moving = true;
    m_writersGone.wait(guard, [this] { return m_writers == 0; });
    return true;
}

void StoreLock::endMove()
{
    std::lock_guard guard(m_mutex);
    m_moving = false;
}

void StoreLock::release()
{
    std::lock_guard guard(m_mutex);
    --m_writers;
    if (m_writers == 0)
        m_writersGone.notify_all();
}

} // namespace quillmoss
