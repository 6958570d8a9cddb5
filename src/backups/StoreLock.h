#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

namespace quillmoss {

// The backup store's one lock, shared by the whole process. Writers of the store hold it shared
// while they write; a move of the store holds it alone from raising the moving flag to lowering
// it, so nothing can be written into a root while its entries are copied away and deleted.
// Unlike a reader-writer mutex it may be released on another thread than the one that took it,
// as a coroutine may resume elsewhere.
class StoreLock
{
public:
    // Held by one writer; lets go when destroyed.
    class WriteHold
    {
    public:
        WriteHold(WriteHold &&other) noexcept;
        WriteHold &operator=(WriteHold &&other) noexcept;
        WriteHold(const WriteHold &) = delete;
        WriteHold &operator=(const WriteHold &) = delete;
        ~WriteHold();

    private:
        friend class StoreLock;
        explicit WriteHold(StoreLock *lock)
            : m_lock(lock)
        {}
        StoreLock *m_lock;
    };

    static StoreLock &process();

    // Nothing while a move runs: the store is not to be written then. Never waits.
    std::optional<WriteHold> holdForWriting();

    // True from beginMove to endMove.
    bool isMoving() const;

    // Raises the moving flag, which refuses new writers at once, then waits until the writers
    // already holding the lock let go. False, without waiting, when another move runs. Blocks:
    // call it off the main thread.
    bool beginMove();
    void endMove();

private:
    void release();

    mutable std::mutex m_mutex;
    std::condition_variable m_writersGone;
    int m_writers = 0;
    bool m_moving = false;
};

} // namespace quillmoss
