#include "platform/NetworkPath.h"

#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "platform/RouteTable.h"

#include <qcoro/qcorotimer.h>

#include <optional>

namespace quillmoss {

namespace {

using namespace std::chrono_literals;

class RouteTableMonitor final : public NetworkPath::Monitor
{
public:
    RouteTableMonitor(Clock &clock, QString routeFile, NetworkPath::Handler handler)
    {
        m_task = TaskHandle::start([&clock, routeFile = std::move(routeFile),
                                    handler = std::move(handler)](CancelToken cancel) -> QCoro::Task<void> {
            // Not inside monitor(): its caller may not be ready for a report yet.
            co_await QCoro::sleepFor(0ms);
            std::optional<bool> last;
            // The handler may drop the monitor; nothing is reported after that.
            while (!cancel.stop_requested()) {
                const bool up = readDefaultRoute(routeFile);
                if (last != up) {
                    last = up;
                    handler(NetworkPath::Report{up, false, false});
                }
                if (!co_await clock.sleepFor(5s, cancel))
                    co_return;
            }
        });
    }

    ~RouteTableMonitor() override { m_task.cancel(); }

private:
    TaskHandle m_task;
};

class RouteTablePath final : public NetworkPath
{
public:
    RouteTablePath(Clock &clock, QString routeFile)
        : m_clock(clock)
        , m_routeFile(std::move(routeFile))
    {}

    std::unique_ptr<Monitor> monitor(Handler handler) override
    {
        return std::make_unique<RouteTableMonitor>(m_clock, m_routeFile, std::move(handler));
    }

private:
    Clock &m_clock;
    QString m_routeFile;
};

} // namespace

std::unique_ptr<NetworkPath> NetworkPath::routeTable(Clock &clock, QString routeFile)
{
    return std::make_unique<RouteTablePath>(clock, std::move(routeFile));
}

} // namespace quillmoss
