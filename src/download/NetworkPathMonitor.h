#pragma once

#include <functional>
#include <memory>

namespace quillmoss {

// Watches the Mac's network path for one question: started, asked, stopped.
class NetworkPathMonitor
{
public:
    virtual ~NetworkPathMonitor() = default;
    // Calls `report` on the calling thread with every path update, the current path first
    // (true: the path is satisfied), until stop(). The first report may come before start
    // returns, or never.
    virtual void start(std::function<void(bool satisfied)> report) = 0;
    virtual void stop() = 0;
};

using NetworkPathMonitorMaker = std::function<std::unique_ptr<NetworkPathMonitor>()>;

} // namespace quillmoss
