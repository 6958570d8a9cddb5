#pragma once

#include "platform/NetworkPath.h"

#include <memory>
#include <optional>
#include <vector>

namespace quillmoss::test {

// A network path whose reports the test sends; it counts the monitors made and alive. While
// `current` holds a report, each new monitor gets it soon after it is made, as a real path
// reports how it is now; unset, a new monitor hears nothing until report().
class FakeNetworkPath final : public NetworkPath
{
public:
    std::optional<Report> current;

    std::unique_ptr<Monitor> monitor(Handler handler) override;

    // Hands `report` to every live monitor, at once.
    void report(Report report);
    int monitorsMade() const { return m_made; }
    int liveMonitors() const;

private:
    struct Listener {
        Handler handler;
        bool alive = true;
    };
    class FakeMonitor;

    std::vector<std::shared_ptr<Listener>> m_listeners;
    int m_made = 0;
};

} // namespace quillmoss::test
