#pragma once

#include "download/NetworkPathMonitor.h"

#include <optional>
#include <vector>

namespace quillmoss::test {

class FakePathMonitor;

// A network path the test sets: each monitor made from it reports `current` when it starts
// (nothing while unset), then every report() until it is stopped. Counts the monitors.
class FakeNetworkPath
{
public:
    std::optional<bool> current;
    int started = 0;
    int stopped = 0;

    // Sets `current` and sends it to every running monitor.
    void report(bool satisfied);
    NetworkPathMonitorMaker maker();

private:
    friend class FakePathMonitor;
    std::vector<FakePathMonitor *> m_running;
};

} // namespace quillmoss::test
