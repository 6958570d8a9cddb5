#include "installer/SecretBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace quillmoss {

namespace {

void *mapLocked(std::size_t size)
{
    void *block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    // Kept out of swap and core dumps where the limits allow; a refusal leaves the block
    // usable, only less guarded.
    ::mlock(block, size);
    ::madvise(block, size, MADV_DONTDUMP);
    return block;
}

void unmapLocked(void *block, std::size_t size)
{
    ::munlock(block, size);
    ::munmap(block, size);
}

SecretBuffer::Allocator currentAllocator = {mapLocked, unmapLocked};

std::size_t pageRounded(std::size_t size)
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

} // namespace

SecretBuffer::~SecretBuffer()
{
    clear();
}

bool SecretBuffer::append(std::span<const char> bytes)
{
    if (bytes.empty())
        return true;
    if (m_size + bytes.size() > m_capacity) {
        // Whole pages: a lock covers whole pages, so no two buffers share one.
        const std::size_t capacity = pageRounded(std::max(m_capacity * 2, m_size + bytes.size()));
        const Allocator allocator = currentAllocator;
        auto *grown = static_cast<char *>(allocator.allocate(capacity));
        if (!grown)
            return false;
        if (m_size > 0)
            std::memcpy(grown, m_data, m_size);
        const std::size_t size = m_size;
        clear();
        m_data = grown;
        m_size = size;
        m_capacity = capacity;
        m_release = allocator.release;
    }
    std::memcpy(m_data + m_size, bytes.data(), bytes.size());
    m_size += bytes.size();
    return true;
}

void SecretBuffer::truncate(std::size_t count)
{
    const std::size_t dropped = std::min(count, m_size);
    m_size -= dropped;
    if (dropped > 0)
        ::explicit_bzero(m_data + m_size, dropped);
}

void SecretBuffer::clear()
{
    if (m_data) {
        ::explicit_bzero(m_data, m_capacity);
        m_release(m_data, m_capacity);
    }
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

SecretBuffer::Allocator SecretBuffer::systemAllocator()
{
    return {mapLocked, unmapLocked};
}

SecretBuffer::Allocator SecretBuffer::exchangeAllocator(Allocator allocator)
{
    return std::exchange(currentAllocator, allocator);
}

} // namespace quillmoss
