#include "core/SystemClock.h"

#include "core/Trigger.h"

#include <QSocketNotifier>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <memory>

namespace quillmoss {

namespace {

// A timer on CLOCK_BOOTTIME, which counts suspended time; QTimer's clock does not.
class BootTimer
{
public:
    explicit BootTimer(std::chrono::milliseconds duration)
        : m_fd(::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        itimerspec spec{};
        const auto ms = std::max<long long>(duration.count(), 1);
        spec.it_value.tv_sec = ms / 1000;
        spec.it_value.tv_nsec = (ms % 1000) * 1000000;
        if (::timerfd_settime(m_fd, 0, &spec, nullptr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~BootTimer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::chrono::nanoseconds SystemClock::monotonicNow() const
{
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

QCoro::Task<bool> SystemClock::sleepFor(std::chrono::milliseconds duration, CancelToken cancel)
{
    if (cancel.stop_requested())
        co_return false;
    if (duration.count() <= 0)
        co_return true;

    Trigger wake;
    bool elapsed = false;
    BootTimer bootTimer(duration);
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer fallback;
    if (bootTimer.fd() >= 0) {
        notifier = std::make_unique<QSocketNotifier>(bootTimer.fd(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &wake, [&] {
            notifier->setEnabled(false);
            elapsed = true;
            wake.fire();
        });
    } else {
        fallback.setSingleShot(true);
        fallback.setTimerType(Qt::PreciseTimer);
        QObject::connect(&fallback, &QTimer::timeout, &wake, [&] {
            elapsed = true;
            wake.fire();
        });
        fallback.start(duration);
    }
    CancelHook hook(cancel, &wake, [&] { wake.fire(); });
    co_await qCoro(&wake, &Trigger::fired);
    co_return elapsed && !cancel.stop_requested();
}

} // namespace quillmoss
