#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>

namespace quillmoss {

// A password held as bytes outside any string, so no copy of it lingers where a string's
// storage would keep one. The bytes are read and wiped only under the secret's lock; wiping
// overwrites them with zeros before freeing them, and dropping the secret wipes it.
class Secret
{
public:
    explicit Secret(std::span<const char> bytes);
    ~Secret();
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;

    // Harmless when already wiped.
    void wipe();
    bool isWiped() const;
    // How many bytes it holds; 0 once wiped.
    std::size_t size() const;

    // Calls `use` with the bytes while holding the lock (the caller must not keep them); false
    // without calling it once wiped.
    template <typename F>
    bool withBytes(F &&use) const
    {
        std::lock_guard lock(m_mutex);
        if (!m_storage)
            return false;
        use(std::span<const char>(m_storage, m_count));
        return true;
    }

private:
    mutable std::mutex m_mutex;
    // Never null while held: at least one byte is allocated, an empty password included.
    char *m_storage = nullptr;
    std::size_t m_count = 0;
};

using SecretPointer = std::shared_ptr<Secret>;

} // namespace quillmoss
