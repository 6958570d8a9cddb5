#include "ui/detail/ReleaseNoteCache.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace quillmoss {
namespace {

using namespace Qt::StringLiterals;

// The conversion is held until the test lets it end: the first ask must answer while it runs,
// which it cannot on the thread that asked.
TEST(ReleaseNoteCache, ConvertsEachNoteOnceOffTheAskingThread)
{
    std::promise<void> release;
    const std::shared_future<void> mayEnd = release.get_future().share();
    std::atomic<int> conversions = 0;
    std::atomic<QThread *> convertedOn = nullptr;
    ReleaseNoteCache cache([&](const QString &html) {
        ++conversions;
        convertedOn = QThread::currentThread();
        mayEnd.wait_for(std::chrono::seconds(5));
        return QStringList{html.toUpper()};
    });
    QSignalSpy converted(&cache, &ReleaseNoteCache::converted);

    EXPECT_EQ(cache.lines(u"<p>a</p>"_s), std::nullopt) << "not yet";
    EXPECT_EQ(cache.lines(u"<p>a</p>"_s), std::nullopt) << "still not";
    EXPECT_EQ(cache.lines(QString()), QStringList()) << "no notes have no lines, at once";
    release.set_value();
    ASSERT_TRUE(converted.wait());
    EXPECT_EQ(cache.lines(u"<p>a</p>"_s), QStringList{u"<P>A</P>"_s});
    EXPECT_EQ(conversions, 1);
    EXPECT_NE(convertedOn, QThread::currentThread());
}

} // namespace
} // namespace quillmoss
