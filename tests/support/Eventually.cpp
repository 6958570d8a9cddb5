#include "support/Eventually.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace quillmoss::test {

namespace {

using namespace std::chrono_literals;

// Answers whether `stop` came true before the limit. Other threads change what `stop` reads
// without posting any event, so it is polled.
bool turnEventLoopUntil(const std::function<bool()> &stop, std::chrono::milliseconds limit)
{
    if (stop())
        return true;
    const QDeadlineTimer deadline(limit);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stop() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5ms);
    loop.exec();
    return stop();
}

} // namespace

::testing::AssertionResult eventually(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    if (turnEventLoopUntil(done, limit))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still not so after " << limit.count() << " ms";
}

::testing::AssertionResult countReaches(const std::function<qint64()> &count, qint64 wanted,
                                        std::chrono::milliseconds limit)
{
    qint64 seen = 0;
    turnEventLoopUntil(
        [&] {
            seen = count();
            return seen >= wanted;
        },
        limit);
    if (seen == wanted)
        return ::testing::AssertionSuccess();
    if (seen > wanted)
        return ::testing::AssertionFailure() << "the count went past " << wanted << " to " << seen;
    return ::testing::AssertionFailure() << "the count was " << seen << " after " << limit.count() << " ms, not "
                                         << wanted;
}

} // namespace quillmoss::test
