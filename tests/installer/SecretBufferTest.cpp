/*
 * Checks that a secret buffer returns exactly the bytes put in and wipes its storage before giving
 * it back. Most tests set up a checking allocator first, use a buffer, then read the counts of
 * blocks taken, returned and returned unwiped; the last one uses the system's own allocator.
 */
#include "installer/SecretBuffer.h"
#include "support/WipeCheckingAllocator.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// A view into the buffer's own storage, so it must be used before the next append, truncate or
// clear.
std::string_view text(const SecretBuffer &buffer)
{
    return {buffer.bytes().data(), buffer.size()};
}

void append(SecretBuffer &buffer, std::string_view bytes)
{
    ASSERT_TRUE(buffer.append(std::span<const char>(bytes.data(), bytes.size())));
}

} // namespace

// Growing past a block, cutting bytes off and clearing never give storage back with the
// password still in it, and the buffer holds exactly the bytes put in.
TEST(SecretBuffer, EveryBlockGoesBackWipedAndTheBytesStayExact)
{
    const std::string large(5000, 'x');
    // Truncation counts bytes from the end, not letters. "pässwörd" with "!" is 11 bytes in UTF-8;
    // cutting 3 removes "rd!" and leaves the 8 bytes of "pässwö". In the large row 5 bytes are
    // followed by 5000, which no longer fit the first block, hence two blocks.
    const struct {
        const char *name;
        std::string_view first, second;
        std::size_t truncated;
        std::string expected;
        int blocks;
    } cases[] = {
        {"one small write", "hunter2", "", 0, "hunter2", 1},
        {"growing past a page copies and wipes the old block", "head-", large, 0, "head-" + large, 2},
        {"the last bytes cut off", "pässwörd", "!", 3, "pässwö", 1},
        {"cutting more than there is empties it", "ab", "", 10, "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so that the counts below belong to that row alone.
        const WipeCheckingAllocator check;
        {
            // Lives in an inner block so that its destructor has returned the last storage before
            // the counts are read.
            SecretBuffer buffer;
            append(buffer, c.first);
            append(buffer, c.second);
            buffer.truncate(c.truncated);
            EXPECT_EQ(text(buffer), c.expected);
        }
        EXPECT_EQ(WipeCheckingAllocator::counts().allocated, c.blocks);
        EXPECT_EQ(WipeCheckingAllocator::counts().released, c.blocks);
        EXPECT_EQ(WipeCheckingAllocator::counts().releasedUnwiped, 0);
    }
}

TEST(SecretBuffer, ClearGivesTheStorageBackAndTheBufferStaysUsable)
{
    // Declared before the buffer, so it is still there when the buffer's destructor returns the
    // second block.
    const WipeCheckingAllocator check;
    SecretBuffer buffer;
    append(buffer, "first");
    buffer.clear();
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(WipeCheckingAllocator::counts().released, 1);
    EXPECT_EQ(WipeCheckingAllocator::counts().releasedUnwiped, 0);
    append(buffer, "second");
    EXPECT_EQ(text(buffer), "second");
}

// The system's locked pages hold a password across several pages.
TEST(SecretBuffer, TheSystemAllocatorHoldsLongPasswords)
{
    SecretBuffer buffer;
    const std::string long_(10000, 'k');
    append(buffer, long_);
    // The second write must keep the 10000 bytes already held, wherever the storage ends up.
    append(buffer, "end");
    EXPECT_EQ(text(buffer), long_ + "end");
}
