#pragma once

#include <cstddef>
#include <span>

namespace quillmoss {

// A growing byte buffer for a password on its way in (typed keys, bytes from a socket) that
// leaves no copies behind: its storage is kept out of swap where the system allows, every
// block is overwritten with zeros before it is given back (when it grows, on clear() and on
// destruction), and it never hands out more than a view of its bytes.
class SecretBuffer
{
public:
    // Where blocks come from and go back to. `release` is handed each block already wiped,
    // with the size it was allocated with.
    struct Allocator {
        void *(*allocate)(std::size_t size);
        void (*release)(void *block, std::size_t size);
    };

    SecretBuffer() = default;
    ~SecretBuffer();
    SecretBuffer(const SecretBuffer &) = delete;
    SecretBuffer &operator=(const SecretBuffer &) = delete;

    // False, the buffer unchanged, when no storage can be had.
    bool append(std::span<const char> bytes);
    // Drops the last `count` bytes (all of them when there are fewer), wiping them.
    void truncate(std::size_t count);
    // Wipes and gives back the storage.
    void clear();

    std::span<const char> bytes() const { return {m_data, m_size}; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Locked anonymous pages, unlocked and unmapped when released.
    static Allocator systemAllocator();
    // The allocator every buffer uses from now on; answers the one used before. Tests swap in
    // one that checks what comes back; the default is systemAllocator(). Main thread only.
    static Allocator exchangeAllocator(Allocator allocator);

private:
    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    // The block goes back where it came from, whatever the allocator is by then.
    void (*m_release)(void *, std::size_t) = nullptr;
};

} // namespace quillmoss
