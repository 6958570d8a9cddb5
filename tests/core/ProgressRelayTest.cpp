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

TEST(ProgressRelay, CloseDeliversWhatWasSentThenNothingAndAnswersAfterTheLastDelivery)
{
    struct Case {
        const char *name;
        std::vector<int> sentBefore;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"a pending value still arrives", {1, 2, 3}, {3}},
        {"nothing pending", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject receiver;
        std::vector<int> seen;
        auto relay = ProgressRelay<int>::create(&receiver, [&](const int &value, bool) { seen.push_back(value); });
        for (int value : c.sentBefore)
            relay->send(value);
        QFuture<void> closed = relay->close();
        relay->send(42);
        EXPECT_FALSE(closed.isFinished()) << "the close answered before its delivery ran";
        QCoreApplication::processEvents();
        EXPECT_TRUE(closed.isFinished());
        EXPECT_EQ(seen, c.expected);
        EXPECT_TRUE(relay->isFinished());
    }
}

TEST(ProgressRelay, CloseAnswersAtOnceWhenTheReceiverIsGone)
{
    auto receiver = std::make_unique<QObject>();
    auto relay = ProgressRelay<int>::create(receiver.get(), [](const int &, bool) {});
    receiver.reset();
    EXPECT_TRUE(relay->close().isFinished());
}
