#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace quillmoss {

class Clock;

// The system's view of the network path the program's connections would take.
class NetworkPath
{
public:
    struct Report {
        // A route to other hosts exists.
        bool satisfied = false;
        // The user asked apps to save data on this path.
        bool constrained = false;
        // The link costs the user money per byte (metered).
        bool expensive = false;

        friend bool operator==(const Report &, const Report &) = default;
    };
    using Handler = std::function<void(Report)>;

    // Follows the path while it lives.
    class Monitor
    {
    public:
        virtual ~Monitor() = default;
    };

    virtual ~NetworkPath() = default;

    // Calls `handler` on the calling thread with the path as it is now, soon after this call
    // and never inside it, and again whenever the path changes, until the monitor is gone.
    virtual std::unique_ptr<Monitor> monitor(Handler handler) = 0;

    // The desktop's network information when a backend that knows reachability loads (metered
    // links are expensive); otherwise routeTable(). Nothing here has a data-saving mode, so
    // no path is ever constrained. Make it on the main thread.
    static std::unique_ptr<NetworkPath> system(Clock &clock);
    // Reads the kernel's IPv4 route table `routeFile` every 5 seconds: satisfied while it
    // holds a default route that is up, never constrained nor expensive.
    static std::unique_ptr<NetworkPath> routeTable(Clock &clock, QString routeFile = QStringLiteral("/proc/net/route"));
};

} // namespace quillmoss
