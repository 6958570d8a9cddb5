#include "support/FakeNetworkPath.h"

#include <algorithm>

namespace quillmoss::test {

class FakePathMonitor final : public NetworkPathMonitor
{
public:
    explicit FakePathMonitor(FakeNetworkPath &path)
        : m_path(path)
    {}
    ~FakePathMonitor() override { std::erase(m_path.m_running, this); }

    void start(std::function<void(bool satisfied)> report) override
    {
        ++m_path.started;
        m_report = std::move(report);
        m_path.m_running.push_back(this);
        if (m_path.current)
            m_report(*m_path.current);
    }

    void stop() override
    {
        ++m_path.stopped;
        std::erase(m_path.m_running, this);
    }

    void deliver(bool satisfied) { m_report(satisfied); }

private:
    FakeNetworkPath &m_path;
    std::function<void(bool)> m_report;
};

void FakeNetworkPath::report(bool satisfied)
{
    current = satisfied;
    const std::vector<FakePathMonitor *> running = m_running;
    for (FakePathMonitor *monitor : running)
        monitor->deliver(satisfied);
}

NetworkPathMonitorMaker FakeNetworkPath::maker()
{
    return [this]() -> std::unique_ptr<NetworkPathMonitor> { return std::make_unique<FakePathMonitor>(*this); };
}

} // namespace quillmoss::test
