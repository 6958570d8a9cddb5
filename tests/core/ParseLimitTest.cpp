#include "core/ParseLimit.h"
#include "core/HttpRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>

using namespace quillmoss;
using namespace std::chrono_literals;

TEST(ParseLimit, IsReachedOnceCancelledOrPastItsDeadline)
{
    std::stop_source cancelled;
    cancelled.request_stop();
    const auto now = std::chrono::steady_clock::now();
    struct Case {
        const char *what;
        ParseLimit limit;
        bool reached;
    } const cases[] = {
        {"no limit", ParseLimit(), false},
        {"a task still running", ParseLimit(std::stop_source().get_token()), false},
        {"a cancelled task", ParseLimit(cancelled.get_token()), true},
        {"a deadline ahead", ParseLimit({}, now + 1h), false},
        {"a deadline passed", ParseLimit({}, now - 1ms), true},
        {"a cancelled task with time left", ParseLimit(cancelled.get_token(), now + 1h), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.limit.reached(), c.reached) << c.what;
        // A loop sees the limit at its first step and at every stride after.
        EXPECT_EQ(c.limit.reachedAt(0), c.reached) << c.what;
        EXPECT_EQ(c.limit.reachedAt(ParseLimit::stepsPerLook * 3), c.reached) << c.what;
    }
}

TEST(ParseLimit, ARequestsBodyGetsWhatIsLeftOfItsWholeLimit)
{
    HttpRequest unlimited;
    unlimited.totalTimeout = 0ms;
    HttpRequest roomy;
    roomy.totalTimeout = 1h;
    HttpRequest tight;
    tight.totalTimeout = 20ms;
    std::stop_source source;
    HttpRequest cancelled = roomy;
    cancelled.cancel = source.get_token();

    const ParseLimit forUnlimited = ParseLimit::forRequest(unlimited);
    const ParseLimit forRoomy = ParseLimit::forRequest(roomy);
    const ParseLimit forTight = ParseLimit::forRequest(tight);
    const ParseLimit forCancelled = ParseLimit::forRequest(cancelled);
    std::this_thread::sleep_for(40ms);
    source.request_stop();

    EXPECT_FALSE(forUnlimited.reached());
    EXPECT_FALSE(forRoomy.reached());
    EXPECT_TRUE(forTight.reached());
    // The request's own token: cancelling the task reaches the limit of its body too.
    EXPECT_TRUE(forCancelled.reached());
    EXPECT_TRUE(forCancelled.isCancelled());
}
