#pragma once

#include "AccessibleTree.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// One rectangle of the screen read over and over on a thread of its own, each reading kept only
// as a hash of its pixels and the moments around it: what a camera pointed at one place of the
// screen would see, frame by frame, without the program knowing. No Qt here: Xlib's macros clash
// with Qt's names.
namespace quillmoss::bench {

class ScreenWatch
{
public:
    using Clock = std::chrono::steady_clock;

    struct Grab {
        // The request was sent at `asked` and its pixels were back at `answered`: the screen showed
        // them at some moment between the two.
        Clock::time_point asked;
        Clock::time_point answered;
        std::uint64_t hash = 0;
        // False when the server sent no pixels (the rectangle off the screen, the server gone).
        bool read = false;
    };

    // Watches `place` on $DISPLAY, pausing `every` between readings, once start() is called.
    ScreenWatch(const e2e::ScreenRect &place, std::chrono::microseconds every);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    // Whether the display could be opened.
    bool isUsable() const;
    void start();
    // Ends the readings and hands over every one taken, in order, the last taken after stop()
    // was called.
    std::vector<Grab> stop();

private:
    Grab grabOnce();

    struct Connection;
    std::unique_ptr<Connection> m_connection;
    e2e::ScreenRect m_place;
    std::chrono::microseconds m_every;
    std::vector<Grab> m_grabs;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace quillmoss::bench
