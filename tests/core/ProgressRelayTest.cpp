#include "core/ProgressRelay.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

using namespace quillmoss;

TEST(ProgressRelay, DeliversNewestOnlyAndNothingAfterFinal)
{
    QObject receiver;
    std::vector<int> seen;
    bool sawFinal = false;
    auto relay = ProgressRelay<int>::create(&receiver, [&](const int &value, bool final) {
        EXPECT_FALSE(sawFinal) << "a value arrived after the final one";
        seen.push_back(value);
        sawFinal = final;
    });

    std::thread producer([relay] {
        for (int i = 1; i <= 10000; ++i)
            relay->send(i);
        relay->finish(10001);
        relay->send(99999);
    });
    producer.join();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 10001);
    EXPECT_TRUE(sawFinal);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Coalescing: a burst from another thread arrives as far fewer deliveries.
    EXPECT_LT(seen.size(), 10001u);
}
