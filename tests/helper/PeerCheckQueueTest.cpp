/*
 * Drives PeerCheckQueue by hand, without running a real check: enqueue answers false when the
 * user's waiting room is full, next hands out a turn or nothing, and finished gives the turn back.
 * A user's next turn depends on that last call, so the order of the calls is what the tests pin
 * down.
 */
#include "helper/PeerCheckQueue.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

std::optional<uid_t> nextUser(PeerCheckQueue &queue)
{
    std::optional<PeerCheckQueue::Turn> turn = queue.next();
    return turn ? std::optional<uid_t>(turn->uid) : std::nullopt;
}

TEST(PeerCheckQueue, AUserHasOneCheckInFlightAndAFewWaitingBehindIt)
{
    // The overall limit of 4 is not reached here, so the refusals come from the per-user rules
    // alone.
    PeerCheckQueue queue({.waitingPerUser = 2, .checking = 4});
    EXPECT_TRUE(queue.enqueue(7, {}));
    EXPECT_TRUE(queue.enqueue(7, {}));
    EXPECT_FALSE(queue.enqueue(7, {})) << "the waiting room is full";
    EXPECT_EQ(nextUser(queue), 7u);
    EXPECT_EQ(nextUser(queue), std::nullopt) << "a second check of the same user";

    // The one taken frees a place in the waiting room; the next turn comes once it ends.
    EXPECT_TRUE(queue.enqueue(7, {}));
    EXPECT_FALSE(queue.enqueue(7, {}));
    queue.finished(7);
    EXPECT_EQ(nextUser(queue), 7u);
    queue.finished(7);
    EXPECT_EQ(nextUser(queue), 7u);
    queue.finished(7);
    EXPECT_EQ(nextUser(queue), std::nullopt);

    // Another user is never held back by the first.
    EXPECT_TRUE(queue.enqueue(7, {}));
    EXPECT_EQ(nextUser(queue), 7u);
    EXPECT_TRUE(queue.enqueue(8, {}));
    EXPECT_EQ(nextUser(queue), 8u);
}

TEST(PeerCheckQueue, UsersTakeTurnsWithinTheOverallLimit)
{
    // Users 1, 2 and 3 queue 3, 1 and 1 checks for two places. When user 1 ends, user 3 goes next
    // although user 1 still has two waiting.
    PeerCheckQueue queue({.waitingPerUser = 8, .checking = 2});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(queue.enqueue(1, {}));
    ASSERT_TRUE(queue.enqueue(2, {}));
    ASSERT_TRUE(queue.enqueue(3, {}));

    EXPECT_EQ(nextUser(queue), 1u);
    EXPECT_EQ(nextUser(queue), 2u);
    EXPECT_EQ(nextUser(queue), std::nullopt) << "past the overall limit";
    queue.finished(1);
    EXPECT_EQ(nextUser(queue), 3u) << "the turn goes round before it comes back";
    queue.finished(2);
    EXPECT_EQ(nextUser(queue), 1u);
    queue.finished(3);
    queue.finished(1);
    EXPECT_EQ(nextUser(queue), 1u);
    EXPECT_EQ(nextUser(queue), std::nullopt);
}

} // namespace
