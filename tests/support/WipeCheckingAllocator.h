#pragma once

#include "installer/SecretBuffer.h"

#include <algorithm>
#include <cstdlib>

namespace quillmoss::test {

// While it lives, every secret buffer takes its blocks from the heap through it, and each block
// given back is checked for a byte that was not wiped. Main thread only, one at a time.
class WipeCheckingAllocator
{
public:
    WipeCheckingAllocator()
        : m_previous(SecretBuffer::exchangeAllocator({allocate, release}))
    {
        counts() = {};
    }
    ~WipeCheckingAllocator() { SecretBuffer::exchangeAllocator(m_previous); }
    WipeCheckingAllocator(const WipeCheckingAllocator &) = delete;
    WipeCheckingAllocator &operator=(const WipeCheckingAllocator &) = delete;

    struct Counts {
        int allocated = 0;
        int released = 0;
        // Released with a byte other than zero in it.
        int releasedUnwiped = 0;
    };
    static Counts &counts()
    {
        static Counts value;
        return value;
    }

private:
    static void *allocate(std::size_t size)
    {
        ++counts().allocated;
        return std::malloc(size);
    }
    static void release(void *block, std::size_t size)
    {
        const auto *bytes = static_cast<const unsigned char *>(block);
        if (std::any_of(bytes, bytes + size, [](unsigned char byte) { return byte != 0; }))
            ++counts().releasedUnwiped;
        ++counts().released;
        std::free(block);
    }

    SecretBuffer::Allocator m_previous;
};

} // namespace quillmoss::test
