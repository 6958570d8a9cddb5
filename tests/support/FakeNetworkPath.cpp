#include "support/FakeNetworkPath.h"

#include <QTimer>

#include <algorithm>

namespace quillmoss::test {

class FakeNetworkPath::FakeMonitor final : public NetworkPath::Monitor
{
public:
    explicit FakeMonitor(std::shared_ptr<Listener> listener)
        : m_listener(std::move(listener))
    {}
    ~FakeMonitor() override { m_listener->alive = false; }

private:
    std::shared_ptr<Listener> m_listener;
};

std::unique_ptr<NetworkPath::Monitor> FakeNetworkPath::monitor(Handler handler)
{
    ++m_made;
    auto listener = std::make_shared<Listener>(Listener{std::move(handler)});
    m_listeners.push_back(listener);
    if (current) {
        QTimer::singleShot(0, [listener, now = *current] {
            if (listener->alive)
                listener->handler(now);
        });
    }
    return std::make_unique<FakeMonitor>(listener);
}

void FakeNetworkPath::report(Report report)
{
    // A handler may end its monitor or start another; the copy keeps the walk valid.
    const auto listeners = m_listeners;
    for (const auto &listener : listeners) {
        if (listener->alive)
            listener->handler(report);
    }
}

int FakeNetworkPath::liveMonitors() const
{
    return static_cast<int>(
        std::count_if(m_listeners.begin(), m_listeners.end(), [](const auto &listener) { return listener->alive; }));
}

} // namespace quillmoss::test
